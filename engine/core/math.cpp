/*
 * Turns directions into quaternions and quaternions back into Euler angles, with fallbacks for the
 * inputs where the plain formulas break down.
 */
#include "engine/core/math.hpp"

namespace ph {

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
  Vec3 f = ph::normalized(forward);
  // normalized() gives zero for a zero vector, so no direction yields the identity.
  if (length(f) < 1e-6f) return {};
  Vec3 r = ph::normalized(cross(up, f));
  // `up` is parallel to `forward`, as when looking straight up, so Z stands in for it.
  if (length(r) < 1e-6f) r = ph::normalized(cross(Vec3{0, 0, 1}, f));
  if (length(r) < 1e-6f) r = {1, 0, 0};
  Vec3 u = cross(f, r);
  // Columns r, u, f of a rotation matrix to a quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times the component it takes from the diagonal, chosen so that
  // this is not near zero.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Vec3 Quat::to_euler() const {
  // Inverse of Y * X * Z.
  float sinx = 2 * (w * x - y * z);
  // Rounding can push the value just past 1, where asin gives NaN.
  sinx = std::clamp(sinx, -1.0f, 1.0f);
  float ex = std::asin(sinx);
  float ey, ez;
  if (std::fabs(sinx) < 0.9999f) {
    ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
    ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
  } else {
    // Near a pitch of 90 degrees either way, yaw and roll turn about the same axis, so yaw takes
    // both: euler({90, 30, 10}) reads back as about (90, 20, 0).
    ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
    ez = 0;
  }
  return {ex * kRadToDeg, ey * kRadToDeg, ez * kRadToDeg};
}

}  // namespace ph
