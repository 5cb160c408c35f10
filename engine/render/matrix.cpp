/*
 * Builds the matrices that take world points to GL clip space, tests boxes against them and
 * composes affine transforms. Vectors are columns, so the rightmost factor of a product acts
 * first.
 */
#include "engine/render/matrix.hpp"

#include <cmath>

namespace ph::render {

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, col);
      r.at(row, col) = s;
    }
  return r;
}

Vec4 operator*(const Mat4& a, Vec4 v) {
  auto row = [&](int r) {
    return a.at(r, 0) * v.x + a.at(r, 1) * v.y + a.at(r, 2) * v.z + a.at(r, 3) * v.w;
  };
  return {row(0), row(1), row(2), row(3)};
}

Mat4 perspective(float fov_degrees, float aspect, float near_clip, float far_clip) {
  float f = 1.0f / std::tan(fov_degrees * kDegToRad * 0.5f);
  Mat4 p;
  // Mat4 starts as the identity, and its 1 at (3, 3) must go so that w is -z alone. With near 1
  // and far 3, z = -1 gives -1 / 1 and z = -3 gives 3 / 3.
  p.m.fill(0);
  p.at(0, 0) = f / aspect;
  p.at(1, 1) = f;
  p.at(2, 2) = (far_clip + near_clip) / (near_clip - far_clip);
  p.at(2, 3) = 2 * far_clip * near_clip / (near_clip - far_clip);
  p.at(3, 2) = -1;
  return p;
}

Mat4 view_matrix(Vec3 eye, Quat rotation) {
  // Rows of the inverse rotation are the camera's axes; the forward row is
  // negated so that what the camera faces lands on GL's -Z.
  Vec3 axes[3] = {rotation.right(), rotation.up(), -rotation.forward()};
  Mat4 v;
  for (int r = 0; r < 3; ++r) {
    v.at(r, 0) = axes[r].x;
    v.at(r, 1) = axes[r].y;
    v.at(r, 2) = axes[r].z;
    v.at(r, 3) = -dot(axes[r], eye);
  }
  return v;
}

// Compares corners with w instead of dividing, so corners behind the eye need no special case.
// Only a box with all eight corners beyond one plane is dropped; some unseen boxes still pass.
bool box_in_view(const Mat4& vp, Vec3 lo, Vec3 hi) {
  int outside[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    Vec4 c = vp * Vec4{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1};
    outside[0] += c.x < -c.w;
    outside[1] += c.x > c.w;
    outside[2] += c.y < -c.w;
    outside[3] += c.y > c.w;
    outside[4] += c.z < -c.w;
    outside[5] += c.z > c.w;
  }
  for (int k : outside)
    if (k == 8) return false;
  return true;
}

Affine Affine::trs(Vec3 position, Quat rotation, Vec3 scale) {
  return {rotation.right() * scale.x, rotation.up() * scale.y, rotation.forward() * scale.z,
          position};
}

// Axes are directions, so they skip this transform's origin.
Affine Affine::operator*(const Affine& local) const {
  return {vector(local.x), vector(local.y), vector(local.z), point(local.origin)};
}

}  // namespace ph::render
