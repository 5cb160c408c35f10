/*
 * Stores navigation data on disk and in memory under a key that stands for the input it was built
 * from. nav_key() hashes the geometry, the settings and the builder's identity. write_baked_nav()
 * puts that key in the file's header, and read_baked_nav() hands back data only when the key it is
 * given matches and the contents pass their checks. NavDataCache keeps recent data for the whole
 * process behind one lock.
 */
#include "engine/nav/baked_nav.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/nav/nav_hash.hpp"

#ifndef PH_NAV_LIBRARY_ID
// Goes into nav_key(), so a build that sets another id finds existing files stale.
#define PH_NAV_LIBRARY_ID "unknown"
#endif

namespace ph {
namespace {

namespace fs = std::filesystem;

constexpr std::array<char, 8> kMagic = {'P', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint32_t kFormat = 1;
// Raise when NavMesh::build makes a different mesh from the same input.
constexpr std::uint32_t kBuilderRevision = 1;
// 40 bytes: magic at 0, format at 8, four zero bytes at 12, key at 16, data size at 24, checksum
// at 32. The writer and the reader both spell out these offsets, so a layout change must touch
// both and raise kFormat.
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8 + 8 + 8;
// A house-sized mesh is tens of kilobytes; this is far past any.
constexpr std::uint64_t kMaxData = 64ull << 20;
constexpr std::size_t kCacheKeys = 16;

using Hash = NavHash;

std::uint64_t checksum(std::span<const std::uint8_t> data) {
  Hash h;
  h.bytes(data.data(), data.size());
  return h.h;
}

// Lowest byte first whatever the host's byte order: 0x0102 is stored as 02 01 and six zeros.
void put64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint64_t get64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  // Widened before the shift, since a byte is promoted only to int, too narrow for shifts of up to
  // 56 bits.
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}
std::uint32_t get32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return v;
}

struct Cache {
  std::mutex lock;
  std::vector<std::pair<std::uint64_t, std::shared_ptr<const NavData>>> entries;
};
Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

std::uint64_t nav_key(const NavGeometry& geometry, const NavBuildSettings& settings) {
  Hash h;
  h.value(kFormat);
  h.value(kBuilderRevision);
  const std::string library = PH_NAV_LIBRARY_ID;
  h.bytes(library.data(), library.size());
  h.value(settings.cell_size);
  h.value(settings.cell_height);
  h.value(settings.agent_height);
  h.value(settings.agent_radius);
  h.value(settings.agent_max_climb);
  h.value(settings.agent_max_slope);
  // Each count goes in ahead of its list, which marks where the vertices end and the triangles
  // begin.
  h.value(geometry.vertices.size());
  for (const Vec3& v : geometry.vertices) {
    h.value(v.x);
    h.value(v.y);
    h.value(v.z);
  }
  h.value(geometry.triangles.size());
  h.bytes(geometry.triangles.data(), geometry.triangles.size() * sizeof(int));
  return h.h;
}

fs::path baked_nav_path(const fs::path& scene_dir, const std::string& scene) {
  return scene_dir / "nav" / (scene + ".navmesh");
}

std::string write_baked_nav(const fs::path& file, std::uint64_t key,
                            std::span<const std::uint8_t> data) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return cat("cannot make the folder ", file.parent_path().string(), ": ", ec.message());
  std::array<std::uint8_t, kHeaderSize> header{};
  std::memcpy(header.data(), kMagic.data(), kMagic.size());
  put32(header.data() + 8, kFormat);
  put64(header.data() + 16, key);
  put64(header.data() + 24, data.size());
  put64(header.data() + 32, checksum(data));
  // Written beside the target and renamed at the end, so a failed write leaves an existing file as
  // it was.
  fs::path temp = file;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    // Closed before the test, because buffered bytes may fail only when they are flushed.
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      return cat("cannot write ", temp.string());
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    return cat("cannot put ", file.string(), " in place: ", ec.message());
  }
  return {};
}

BakedNavRead read_baked_nav(const fs::path& file, std::uint64_t key) {
  BakedNavRead r;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    r.why = "no baked data";
    return r;
  }
  auto corrupt = [&](std::string why) {
    r.result = BakedNavRead::Result::corrupt;
    r.why = std::move(why);
    r.data.clear();
    return r;
  };
  std::ifstream in(file, std::ios::binary);
  std::array<std::uint8_t, kHeaderSize> header{};
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size()))
    return corrupt("shorter than its header");
  if (!std::equal(kMagic.begin(), kMagic.end(), header.begin()))
    return corrupt("not a baked navigation file");
  // Checked before the later fields, whose layout depends on it. Another format or key means stale
  // rather than corrupt: the file may be sound but does not fit this build or input.
  if (const std::uint32_t format = get32(header.data() + 8); format != kFormat) {
    r.result = BakedNavRead::Result::stale;
    r.why = cat("format ", format, ", this build reads ", kFormat);
    return r;
  }
  if (get64(header.data() + 16) != key) {
    r.result = BakedNavRead::Result::stale;
    r.why = "built from other geometry or settings";
    return r;
  }
  const std::uint64_t size = get64(header.data() + 24);
  // Bounded before the resize, so a damaged size field cannot ask for a huge buffer; zero counts
  // as corrupt too.
  if (size == 0 || size > kMaxData) return corrupt(cat("says it holds ", size, " bytes"));
  r.data.resize(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(r.data.data()), static_cast<std::streamsize>(size)))
    return corrupt("shorter than it says");
  if (in.peek() != std::char_traits<char>::eof()) return corrupt("longer than it says");
  if (checksum(r.data) != get64(header.data() + 32)) return corrupt("checksum does not match");
  r.result = BakedNavRead::Result::ok;
  return r;
}

// The caller shares ownership, so data already handed out outlives eviction and clear().
std::shared_ptr<const NavData> NavDataCache::find(std::uint64_t key) {
  Cache& c = cache();
  std::lock_guard guard(c.lock);
  for (const auto& [k, data] : c.entries)
    if (k == key) return data;
  return nullptr;
}

void NavDataCache::keep(std::uint64_t key, std::shared_ptr<const NavData> data) {
  Cache& c = cache();
  std::lock_guard guard(c.lock);
  // Removing the key first makes it the newest entry again and keeps a replacement in a full cache
  // from evicting another. A new key drops the one kept longest ago: the 17th pushes out the
  // first. find() does not change this order.
  std::erase_if(c.entries, [&](const auto& e) { return e.first == key; });
  if (c.entries.size() >= kCacheKeys) c.entries.erase(c.entries.begin());
  c.entries.emplace_back(key, std::move(data));
}

void NavDataCache::clear() {
  Cache& c = cache();
  std::lock_guard guard(c.lock);
  c.entries.clear();
}

}  // namespace ph
