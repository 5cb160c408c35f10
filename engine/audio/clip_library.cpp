/*
 * Builds clips by calling a shape function once per sample, and keeps them in one shared library
 * searched by name. tone(), fade() and white() are building blocks for such shapes.
 */
#include "engine/audio/clip_library.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"

namespace ph {

Clip synth_clip(std::string name, double length, const ClipShape& shape) {
  Clip c;
  c.name = std::move(name);
  c.length = length;
  // The fixed seed makes the noise repeat from run to run; one generator serves the whole clip, so
  // samples must be made in order.
  std::mt19937 noise(12345);
  auto n = static_cast<std::size_t>(length * ClipLibrary::kSampleRate);
  c.samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / ClipLibrary::kSampleRate;
    c.samples[i] = shape(t, length, noise);
  }
  return c;
}

float tone(double t, double hz) {
  return static_cast<float>(std::sin(2 * kPi * hz * t));
}
float fade(double t, double length) {
  // Falls linearly, 0.5 at half the length, and stays at 0 past the end.
  return static_cast<float>(std::max(0.0, 1.0 - t / length));
}
float white(std::mt19937& noise) {
  return std::uniform_real_distribution<float>(-1.0f, 1.0f)(noise);
}

ClipLibrary& ClipLibrary::instance() {
  static ClipLibrary library;
  return library;
}

bool ClipLibrary::add(Clip clip) {
  // Names stay unique: the first clip wins and a duplicate is dropped.
  if (find(clip.name)) return false;
  clips_.push_back(std::move(clip));
  return true;
}

const Clip* ClipLibrary::find(std::string_view name) const {
  for (const auto& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

std::vector<std::string> ClipLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& c : clips_) out.push_back(c.name);
  return out;
}

}  // namespace ph
