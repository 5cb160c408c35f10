/*
 * Provides the value types for positions, rotations and colours, together with their arithmetic.
 * Rotations are built from an axis and angle, from Euler angles or from a direction, are combined
 * by multiplication and applied with rotate(). Angles are degrees at the interface and radians
 * inside. Degenerate input to the normalizing functions gives a fixed value instead of a division
 * by zero.
 */
#pragma once
// Small vector, quaternion and colour types. Y is up, Z is forward, X right.
#include <algorithm>
#include <cmath>

namespace ph {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  // Exact comparison with no tolerance, so results that differ by rounding are unequal.
  constexpr bool operator==(const Vec3&) const = default;

  // An index other than 0 or 1 reads z; there is no range check.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}
constexpr float dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The order sets the sign: cross(Y, Z) is X, so up crossed with forward gives right.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 v) {
  return std::sqrt(dot(v, v));
}
inline float distance(Vec3 a, Vec3 b) {
  return length(a - b);
}
inline Vec3 normalized(Vec3 v) {
  float len = length(v);
  // A vector too short to have a usable direction becomes zero, which callers can test by its
  // length.
  return len > 1e-12f ? v / len : Vec3{};
}
// `t` is not clamped: from 0 to 10, a `t` of 1.5 gives 15.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
constexpr Vec3 scale(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
};

// Rotation as (x, y, z) = axis * sin(half angle) and w = cos(half angle). The default is the
// identity, and rotate() relies on unit length.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static Quat identity() { return {}; }
  static Quat axis_angle(Vec3 axis, float degrees) {
    Vec3 n = ph::normalized(axis);
    // rotate() applies the quaternion on both sides in effect, hence the half angle: 90 degrees
    // about Y gives about (0, 0.707, 0, 0.707), which turns forward to right.
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
  }
  // Euler angles in degrees, applied Z first, then X, then Y.
  static Quat euler(Vec3 degrees) {
    return axis_angle({0, 1, 0}, degrees.y) * axis_angle({1, 0, 0}, degrees.x) *
           axis_angle({0, 0, 1}, degrees.z);
  }
  // The rotation whose forward (+Z) points along `forward`, keeping `up` up.
  static Quat look_rotation(Vec3 forward, Vec3 up = {0, 1, 0});

  // In a * b, b turns the vector first and a second, so swapping the operands changes the result.
  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // Expanded form of q * v * conjugate(q), which saves two full quaternion products; it holds for
  // unit quaternions.
  Vec3 rotate(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
  // Equals the inverse rotation as long as the quaternion has unit length.
  Quat conjugate() const { return {-x, -y, -z, w}; }
  Quat normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return {};
    return {x / len, y / len, z / len, w / len};
  }
  Vec3 forward() const { return rotate({0, 0, 1}); }
  Vec3 right() const { return rotate({1, 0, 0}); }
  Vec3 up() const { return rotate({0, 1, 0}); }
  // Euler angles in degrees, inverse of euler().
  Vec3 to_euler() const;
  // Compares components, so q and its negation differ although they describe the same rotation.
  bool operator==(const Quat&) const = default;
};

// A colour with components 0..1; stored clamped, as engines do.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  // Clamping happens here and not in the fields, so a colour filled in directly can lie outside
  // 0..1.
  static Color clamped(float r, float g, float b, float a) {
    auto c = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {c(r), c(g), c(b), c(a)};
  }
  static Color bytes(int r, int g, int b, int a = 255) {
    return clamped(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
  }
  int byte(int i) const {
    float v = i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
    // Rounds to nearest, since truncating could lose a step on the way back from bytes(): 0.5
    // gives 127.5 and so 128. Clamps again because the fields are public.
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  }
  bool operator==(const Color&) const = default;
};

}  // namespace ph
