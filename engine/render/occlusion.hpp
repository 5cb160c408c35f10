#pragma once
// A coarse depth picture of the large flat faces in front of the eye, drawn
// on the processor each frame, so that whole meshes and shapes lying behind
// them are not sent to the GPU at all (a software rasteriser shades and bins
// every triangle sent, hidden or not).
//
// Every decision leans towards drawing. Each pixel holds 8x8 samples, and
// counts as covered only once faces cover every sample, which is as fine as
// the window's own pixels at its usual size: a doorway or a gap between two
// walls stays open. A covered pixel holds the farthest depth its faces reach
// anywhere over it, faces are clipped at the near plane as the GPU clips
// them, and a box with a corner nearer than that plane is never hidden.
// Needs no GL, so tests check it.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/matrix.hpp"

namespace ph::render {

class OcclusionBuffer {
 public:
  static constexpr int kWidth = 160, kHeight = 90;

  // Starts a frame: nothing added yet, so nothing is hidden. `near_clip` is
  // the view's near plane, in the distance along the view clip w measures.
  void begin(const Mat4& view_projection, Vec3 eye, float near_clip);
  // The face with corners at corner, corner + u, corner + u + v and
  // corner + v, drawn opaque, its front towards `outward`. A face turned
  // away from the eye (or edge-on) hides nothing and is skipped.
  void add_face(Vec3 corner, Vec3 u, Vec3 v, Vec3 outward);
  // True when everything of the world box lo..hi lies behind the faces
  // added so far.
  bool hides(Vec3 lo, Vec3 hi) const;

  std::size_t faces_drawn() const { return faces_drawn_; }

 private:
  static constexpr int kPixels = kWidth * kHeight;
  // Whether a face of a box, turned to the eye, lies behind what was added
  // wherever it shows.
  bool behind(Vec3 corner, Vec3 u, Vec3 v) const;
  // Whether what covers pixel `at` lies nearer than the plane 1/w =
  // a * x + b * y + c over it; fx, fy is its first sample's corner.
  bool nearer(std::size_t at, float a, float b, float c, float fx, float fy) const;
  Mat4 vp_;
  Vec3 eye_;
  float near_ = 0.01f;
  float near_reach_ = 0.01f;  // from the eye to the near plane's corners
  std::size_t faces_drawn_ = 0;
  // Per pixel, as 1/w (larger is nearer; 0 is infinitely far), each at its
  // farthest over the pixel: the nearest of the faces that alone cover it,
  // the farthest of those covering only some of its samples, which samples
  // the latter cover, and what the pixel settles at.
  std::vector<float> whole_, part_, depth_;
  std::vector<std::uint64_t> samples_;
  // The plane of 1/w of that nearest whole cover, so that a box's face just
  // behind it is told apart even where both are seen edge-on (a ceiling and
  // the floor above it, far down a corridor).
  struct Plane {
    float a = 0, b = 0, c = 0;
  };
  std::vector<Plane> plane_;
  // And the first few faces covering only some of its samples, each with
  // its plane and samples: where a ceiling meets the wall at the end of a
  // corridor, neither covers the pixel alone, yet each lies nearer than the
  // floor above over the samples it covers.
  static constexpr int kParts = 8;
  struct Part {
    Plane plane;
    std::uint64_t samples = 0;
  };
  std::vector<std::array<Part, kParts>> parts_;
  std::vector<std::uint8_t> part_count_;  // kParts + 1: more than were kept
};

}  // namespace ph::render
