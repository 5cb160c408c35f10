#pragma once
// FNV-1a over raw bytes: a cheap key for "is this what the last frame had",
// so a picture, a shadow map or a cull result can be kept.
#include <cstddef>
#include <cstdint>

namespace ph::render {

struct ByteHash {
  static constexpr std::uint64_t kStart = 0xCBF29CE484222325ull;
  std::uint64_t value = kStart;

  ByteHash& add(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      value ^= p[i];
      value *= 0x100000001B3ull;
    }
    return *this;
  }
};

}  // namespace ph::render
