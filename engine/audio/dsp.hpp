#pragma once
// Small sound-design pieces for synthesised clips: a biquad filter, an
// envelope, seeded noise and a buffer that sounds are laid into at times.
// Nothing here knows about the game; clips are built from these at start.
#include <cstdint>
#include <random>
#include <vector>

namespace ph::dsp {

// A second-order filter (the usual cookbook forms), run one sample at a time.
class Biquad {
 public:
  enum class Kind { lowpass, highpass, bandpass, peak };
  Biquad() = default;
  // `hz` is the corner or centre at `rate` samples a second; `q` its sharpness;
  // `gain_db` is used by `peak` only.
  Biquad(Kind kind, double hz, double q, double rate, double gain_db = 0) {
    set(kind, hz, q, rate, gain_db);
  }
  // New settings that keep the filter's state, for a sweep without clicks.
  void set(Kind kind, double hz, double q, double rate, double gain_db = 0);
  float operator()(float x);
  void reset() { x1_ = x2_ = y1_ = y2_ = 0; }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Attack, decay to a sustain level, hold, release: the level at `t` of a
// note `held` seconds long (the release starts then).
struct Adsr {
  double attack = 0.005, decay = 0.1, sustain = 0.0, release = 0.05;
  float at(double t, double held) const;
};

// A sine wave at a fixed pitch, one sample at a time, without a sin() call
// per sample (each sample rotates the last two). Starts at phase 0.
class Sine {
 public:
  Sine(double hz, double rate);
  float operator()() {
    double y = y1_;
    double next = k_ * y1_ - y2_;
    y2_ = y1_;
    y1_ = next;
    return static_cast<float>(y);
  }

 private:
  double k_, y1_, y2_;
};

// exp(-t / tau) from t = 0; 0 before.
float decay(double t, double tau);

// Seeded white noise in -1..1, the same run after run.
class Noise {
 public:
  explicit Noise(std::uint32_t seed = 1) : rng_(seed) {}
  float operator()() { return dist_(rng_); }
  // Uniform in lo..hi, for jittering the pieces of a sound.
  float range(float lo, float hi) { return lo + (hi - lo) * (0.5f + 0.5f * (*this)()); }

 private:
  std::mt19937 rng_;
  std::uniform_real_distribution<float> dist_{-1.0f, 1.0f};
};

// A mono buffer at `rate` that sounds are added into.
class Track {
 public:
  Track(double seconds, int rate);
  int rate() const { return rate_; }
  double length() const { return static_cast<double>(samples_.size()) / rate_; }
  std::size_t size() const { return samples_.size(); }
  // Adds `sound` starting at `at` seconds, scaled by `gain`; what falls past
  // the end is dropped.
  void add(double at, const std::vector<float>& sound, float gain = 1);
  // Scales the whole track so that its peak is `peak` (silence stays silent).
  void normalise(float peak);
  // A short fade in and out so the clip starts and ends at rest.
  void soften_edges(double seconds);
  std::vector<float>& samples() { return samples_; }
  std::vector<float> take() { return std::move(samples_); }

 private:
  int rate_;
  std::vector<float> samples_;
};

}  // namespace ph::dsp
