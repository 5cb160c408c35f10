#include "engine/audio/clip_library.hpp"

#include <cmath>
#include <random>

#include "engine/core/math.hpp"

namespace ph {
namespace {

using Shape = float (*)(double t, double length, std::mt19937& noise);

Clip synth(std::string name, double length, Shape shape) {
  Clip c;
  c.name = std::move(name);
  c.length = length;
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
  return static_cast<float>(std::max(0.0, 1.0 - t / length));
}
float white(std::mt19937& noise) {
  return std::uniform_real_distribution<float>(-1.0f, 1.0f)(noise);
}

}  // namespace

ClipLibrary::ClipLibrary() {
  clips_.push_back(synth("click", 0.06, [](double t, double l, std::mt19937&) {
    return 0.6f * tone(t, 1800) * fade(t, l);
  }));
  clips_.push_back(synth("footsteps", 0.45, [](double t, double, std::mt19937& n) {
    double local = std::fmod(t, 0.225);
    return local < 0.05 ? 0.5f * white(n) * fade(local, 0.05) : 0.0f;
  }));
  clips_.push_back(synth("door", 1.0, [](double t, double l, std::mt19937& n) {
    return 0.3f * (tone(t, 90 + 40 * t) + 0.3f * white(n)) * fade(t, l);
  }));
  clips_.push_back(synth("gate", 1.6, [](double t, double l, std::mt19937& n) {
    return 0.3f * (tone(t, 60) * 0.7f + 0.3f * white(n)) * fade(t, l);
  }));
  clips_.push_back(synth("bell", 1.5, [](double t, double l, std::mt19937&) {
    return 0.4f * (tone(t, 880) + 0.5f * tone(t, 660)) * fade(t, l);
  }));
  clips_.push_back(synth("cat", 0.8, [](double t, double l, std::mt19937&) {
    return 0.4f * tone(t, 600 + 300 * std::sin(6 * t)) * fade(t, l);
  }));
  clips_.push_back(synth("spider", 0.5, [](double t, double l, std::mt19937& n) {
    return 0.3f * white(n) * tone(t, 30) * fade(t, l);
  }));
  clips_.push_back(synth("drum", 0.7, [](double t, double l, std::mt19937&) {
    return 0.7f * tone(t, 70 * (1 - 0.5 * t)) * fade(t, l);
  }));
  clips_.push_back(synth("eating", 1.2, [](double t, double, std::mt19937& n) {
    return std::fmod(t, 0.3) < 0.08 ? 0.3f * white(n) : 0.0f;
  }));
  clips_.push_back(
      synth("fire", 2.0, [](double, double, std::mt19937& n) { return 0.2f * white(n); }));
  clips_.push_back(synth("yell", 1.2, [](double t, double l, std::mt19937&) {
    return 0.4f * tone(t, 320 + 80 * std::sin(9 * t)) * fade(t, l);
  }));
  clips_.push_back(synth("walk", 2.0, [](double t, double, std::mt19937& n) {
    double local = std::fmod(t, 0.5);
    return local < 0.06 ? 0.4f * white(n) * fade(local, 0.06) : 0.0f;
  }));
  clips_.push_back(synth("music", 8.0, [](double t, double, std::mt19937&) {
    static constexpr double kNotes[] = {262, 330, 392, 330, 294, 349, 440, 349};
    double hz = kNotes[static_cast<int>(t * 2) % 8];
    return 0.12f * tone(t, hz) * fade(std::fmod(t, 0.5), 0.6);
  }));
}

const ClipLibrary& ClipLibrary::instance() {
  static const ClipLibrary library;
  return library;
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
