#pragma once
// Column-major 4x4 matrices as GL takes them, and the step from the engine's
// left-handed world (X right, Y up, Z forward) to GL's right-handed eye space
// (looking down -Z): the view flips Z.
#include <array>

#include "engine/core/math.hpp"

namespace ph::render {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float& at(int row, int col) {
    return m[static_cast<std::size_t>(col) * 4 + static_cast<std::size_t>(row)];
  }
  float at(int row, int col) const {
    return m[static_cast<std::size_t>(col) * 4 + static_cast<std::size_t>(row)];
  }
};

Mat4 operator*(const Mat4& a, const Mat4& b);

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};
Vec4 operator*(const Mat4& a, Vec4 v);

// Vertical field of view in degrees; depth maps to -1..1 as GL wants.
Mat4 perspective(float fov_degrees, float aspect, float near_clip, float far_clip);
// From world to GL eye space for a camera at `eye` turned by `rotation`.
Mat4 view_matrix(Vec3 eye, Quat rotation);

// Whether the world box lo..hi shows in a view: not wholly beyond one of
// its clip planes.
bool box_in_view(const Mat4& view_projection, Vec3 lo, Vec3 hi);

// An affine transform kept as its three axis columns and its origin.
struct Affine {
  Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, origin{};

  Vec3 point(Vec3 p) const { return origin + x * p.x + y * p.y + z * p.z; }
  Vec3 vector(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
  // Translate, rotate, scale, as an object's local transform does.
  static Affine trs(Vec3 position, Quat rotation, Vec3 scale);
  Affine operator*(const Affine& local) const;
};

}  // namespace ph::render
