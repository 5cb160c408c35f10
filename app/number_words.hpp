#pragma once
// Numbers typed on the command line or in a scenario file: the whole text
// must be the number, and decimals must be finite.
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace ph::app {

template <class Int>
bool parse_whole(std::string_view text, Int& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

template <class Real>
bool parse_decimal(std::string_view text, Real& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

}  // namespace ph::app
