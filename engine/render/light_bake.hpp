#pragma once
// Light worked out on the processor, once per scene for what stands still
// and per object for what moves: whether the sun reaches a point, how much
// of the sky it sees, how much nearby surfaces crowd it (ambient
// occlusion), and the warm lamps near it. Needs no GL, so tests check it.
#include <cstdint>
#include <vector>

#include "engine/render/matrix.hpp"

namespace ph::render {

// Boxes that block light, with a coarse grid over the ground plan so that a
// short ray only looks at the boxes near it.
class Occluders {
 public:
  // A unit box turned and stretched by `model` (its columns are the box's
  // edges), as MeshRenderer boxes are drawn.
  void add(const Affine& model);
  // Builds the grid; call after the last add().
  void finish();

  // True when the segment from `from` along `dir` (unit) for `length`
  // metres hits a box.
  bool blocked(Vec3 from, Vec3 dir, float length) const;
  // True when `p` lies inside a box other than `skip` (an index of add()).
  bool inside(Vec3 p, std::size_t skip) const;
  float top() const { return top_; }
  std::size_t size() const { return boxes_.size(); }

 private:
  struct Box {
    Vec3 center;
    Vec3 axis[3];  // unit
    float half[3];
    Vec3 lo, hi;  // world bounds
  };
  template <class F>
  void visit(Vec3 lo, Vec3 hi, F f) const;

  std::vector<Box> boxes_;
  float cell_ = 2;
  int nx_ = 0, nz_ = 0;
  float x0_ = 0, z0_ = 0, top_ = 0;
  std::vector<std::vector<std::uint32_t>> cells_;
  mutable std::vector<std::uint32_t> seen_;
  mutable std::uint32_t stamp_ = 0;
};

struct Lamp {
  Vec3 at;
  Vec3 color;  // linear, times intensity
  float range = 6;
};

// What one point receives, packed as the shaders read it.
struct Received {
  std::uint8_t sun = 255;            // 0: in shadow, 255: in the sun
  std::uint8_t ao = 255;             // 255: nothing crowds it
  std::uint8_t sky = 255;            // share of the sky it sees
  std::uint8_t lamp[3] = {0, 0, 0};  // lamps' light, linear, in halves
};

class LightBake {
 public:
  LightBake(const Occluders& occluders, std::vector<Lamp> lamps, Vec3 sun)
      : occ_(occluders), lamps_(std::move(lamps)), sun_(sun) {}

  // A surface point with its normal; `crowding` adds ambient occlusion.
  Received at(Vec3 p, Vec3 n, bool crowding) const;
  // A moving object: the sun and the lamps at its middle, no occlusion.
  Received at_object(Vec3 p) const;
  const std::vector<Lamp>& lamps() const { return lamps_; }

 private:
  bool sunlit(Vec3 p) const;
  const Occluders& occ_;
  std::vector<Lamp> lamps_;
  Vec3 sun_;
};

}  // namespace ph::render
