#pragma once
// FNV-1a, 64 bits: enough to tell navigation inputs apart, not meant against
// forgery (baked files carry a checksum and are checked before use).
#include <cstddef>
#include <cstdint>

namespace ph {

struct NavHash {
  std::uint64_t h = 0xcbf29ce484222325ull;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 0x100000001b3ull;
    }
  }
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
};

}  // namespace ph
