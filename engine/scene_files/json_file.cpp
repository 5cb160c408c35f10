#include "engine/scene_files/json_file.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace ph {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Builds the document like the library's own reader, but stops at a nesting
// limit (later code walks values recursively) and keeps the place of any
// error, which the library's range errors would otherwise lose.
class LimitedReader {
 public:
  explicit LimitedReader(json& root) : dom_(root, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) {
    return dom_.number_float(v, s);
  }
  bool string(json::string_t& v) { return dom_.string(v); }
  bool binary(json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return deeper() && dom_.start_object(n); }
  bool key(json::string_t& v) { return dom_.key(v); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t byte, const std::string& token, const json::exception& e) {
    byte_ = byte;
    if (e.id == 406) {
      // Number overflow: beyond what a double holds.
      what_ = "number " + token.substr(0, 40) + " is out of range";
    } else {
      what_ = e.what();
      if (auto pos = what_.find("parse error"); pos != std::string::npos) what_ = what_.substr(pos);
    }
    return false;
  }

  bool too_deep() const { return too_deep_; }
  std::size_t byte() const { return byte_; }
  const std::string& what() const { return what_; }

 private:
  bool deeper() {
    if (++depth_ <= kMaxJsonDepth) return true;
    too_deep_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  int depth_ = 0;
  bool too_deep_ = false;
  std::size_t byte_ = 0;
  std::string what_;
};

// Where the first array or object past the limit opens: the reader's events
// carry no place, so find it in the text (skipping strings and comments).
std::size_t too_deep_at(const std::string& text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      i = std::min(text.find('\n', i), text.size());
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      i = std::min(text.find("*/", i + 2), text.size());
      ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

std::string place(const std::string& text, std::size_t at) {
  at = std::min(at, text.size());
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return std::to_string(line) + ":" + std::to_string(col);
}

}  // namespace

bool read_data_file(const fs::path& file, std::string& text, std::string& error) {
  // Only a plain file: a pipe would block for ever and a device may never end.
  std::error_code ec;
  fs::file_status status = fs::status(file, ec);
  if (ec || !fs::exists(status)) {
    error = file.string() + ": cannot be read (no such file)";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = file.string() + ": cannot be read (not a regular file)";
    return false;
  }
  std::uintmax_t size = fs::file_size(file, ec);
  if (!ec && size > kMaxDataFileBytes) {
    error = file.string() + ": is " + std::to_string(size) + " bytes; data files hold at most " +
            std::to_string(kMaxDataFileBytes);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return false;
  }
  // Read one byte past the cap so a file that grows meanwhile is caught too.
  text.assign(kMaxDataFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) {
    error = file.string() + ": cannot be read";
    return false;
  }
  if (text.size() > kMaxDataFileBytes) {
    error =
        file.string() + ": data files hold at most " + std::to_string(kMaxDataFileBytes) + " bytes";
    return false;
  }
  return true;
}

std::optional<json> parse_json_text(const std::string& text, const std::string& name,
                                    std::string& error) {
  json doc;
  LimitedReader reader(doc);
  bool ok = json::sax_parse(text, &reader, json::input_format_t::json, true, true);
  if (ok) return doc;
  if (reader.too_deep()) {
    error = name + ":" + place(text, too_deep_at(text)) + ": arrays and objects nest deeper than " +
            std::to_string(kMaxJsonDepth);
  } else {
    // The library counts the byte it stopped at from 1.
    std::size_t at = reader.byte() > 0 ? reader.byte() - 1 : 0;
    error = name + ":" + place(text, at) + ": " + reader.what();
  }
  return std::nullopt;
}

std::optional<json> read_json_file(const fs::path& file, std::string& error) {
  std::string text;
  if (!read_data_file(file, text, error)) return std::nullopt;
  return parse_json_text(text, file.string(), error);
}

}  // namespace ph
