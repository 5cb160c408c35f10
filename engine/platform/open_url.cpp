#include "engine/platform/open_url.hpp"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string_view>
#include <utility>

#include "engine/core/log.hpp"

namespace ph {
namespace {

constexpr std::size_t kMaxLength = 2048;

OpenUrlHook& hook() {
  static OpenUrlHook h;
  return h;
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The characters an address may hold, less the quote and the semicolon:
// harmless without a shell, but nothing a store link needs, and refusing
// them keeps a pasted command line from ever looking like an address.
bool allowed(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // Unreserved and reserved characters, and the percent of an escape.
  return std::string_view("-._~:/?#[]@!$&()*+,=%").find(c) != std::string_view::npos;
}

// For log lines: an address that was refused may hold anything.
std::string printable(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 200)) {
    auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u >= 0x7f) ? '?' : c;
  }
  if (s.size() > 200) out += "...";
  return out;
}

}  // namespace

bool is_openable_url(std::string_view url) {
  if (url.empty() || url.size() > kMaxLength) return false;
  std::size_t rest;
  if (starts_with_nocase(url, "https://"))
    rest = 8;
  else if (starts_with_nocase(url, "http://"))
    rest = 7;
  else
    return false;
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (!allowed(url[i])) return false;
    if (url[i] == '%' && (i + 2 >= url.size() || !is_hex(url[i + 1]) || !is_hex(url[i + 2])))
      return false;
  }
  // A host must follow the scheme: "https://" opens nothing. A user part
  // ("https://good.example@evil.example/") shows one host and opens another.
  std::string_view authority = url.substr(rest, url.find_first_of("/?#", rest) - rest);
  if (authority.find('@') != std::string_view::npos) return false;
  return !authority.empty() && authority.front() != ':';
}

std::optional<std::string> find_on_path(std::string_view program, std::string_view search_path) {
  if (program.empty() || program.find('/') != std::string_view::npos) return std::nullopt;
  while (true) {
    std::size_t colon = search_path.find(':');
    std::string_view dir = search_path.substr(0, colon);
    // An empty entry is the working folder, which a desktop does not mean.
    if (!dir.empty()) {
      std::string candidate = std::string(dir) + "/" + std::string(program);
      std::error_code ec;
      if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    search_path.remove_prefix(colon + 1);
  }
}

bool open_url(std::string_view url) {
  if (!is_openable_url(url)) {
    log_warn("open_url: refused \"", printable(url), "\": not a plain http or https address");
    return false;
  }
  const OpenUrlHook& h = hook();
  if (!h) {
    log_info("open_url: ", url, " (nothing to open it with here)");
    return true;
  }
  // Said only once the platform took it: a failure must not read as opened.
  if (!h(std::string(url))) {
    log_warn("open_url: the platform could not open ", url);
    return false;
  }
  log_info("open_url: handed ", url, " to the system");
  return true;
}

OpenUrlHook set_open_url_hook(OpenUrlHook h) {
  return std::exchange(hook(), std::move(h));
}

}  // namespace ph
