/*
 * Computes sound one sample at a time: filters, envelopes and sines give values, and Track gathers
 * finished sounds in a buffer of fixed length. Biquad and Sine carry their last two values between
 * calls, so their samples must be taken in order, while Adsr::at and decay depend only on settings
 * and arguments. normalise and soften_edges rework what a track holds at that moment, so they
 * belong after the last add.
 */
#include "engine/audio/dsp.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ph::dsp {

void Biquad::set(Kind kind, double hz, double q, double rate, double gain_db) {
  // The corner stays just under half the rate, where the formulas stop making sense: at 22050 the
  // limit is 10804.5 Hz.
  double w = 2 * std::numbers::pi * std::clamp(hz, 1.0, rate * 0.49) / rate;
  double cw = std::cos(w), sw = std::sin(w);
  double alpha = sw / (2 * std::max(q, 1e-3));
  double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
  switch (kind) {
    case Kind::lowpass:
      b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case Kind::highpass:
      b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case Kind::bandpass:  // peak gain of one at the centre
      b0 = alpha, b1 = 0, b2 = -alpha;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case Kind::peak: {
      double a = std::pow(10.0, gain_db / 40);
      b0 = 1 + alpha * a, b1 = -2 * cw, b2 = 1 - alpha * a;
      a0 = 1 + alpha / a, a1 = -2 * cw, a2 = 1 - alpha / a;
      break;
    }
  }
  // Dividing through by a0 is why operator() needs no a0 term.
  b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

float Biquad::operator()(float x) {
  double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_, x1_ = x;
  y2_ = y1_, y1_ = y;
  return static_cast<float>(y);
}

float Adsr::at(double t, double held) const {
  if (t < 0) return 0;
  auto level = [this](double u) {
    if (u < attack) return attack > 0 ? u / attack : 1.0;
    u -= attack;
    if (u < decay) return 1 - (1 - sustain) * (u / decay);
    return sustain;
  };
  if (t < held) return static_cast<float>(level(t));
  double r = t - held;
  if (release <= 0 || r >= release) return 0;
  // Release starts from the level reached at `held`, so a note cut off in its attack does not
  // jump: attack 0.1, held 0.05 and release 0.1 give 0.5 at 0.05 s and 0.25 at 0.1 s.
  return static_cast<float>(level(held) * (1 - r / release));
}

Sine::Sine(double hz, double rate) {
  double w = 2 * std::numbers::pi * hz / std::max(rate, 1.0);
  // From sin(a + w) = 2 cos(w) sin(a) - sin(a - w).
  k_ = 2 * std::cos(w);
  y1_ = 0;             // sin(0)
  y2_ = -std::sin(w);  // sin(-w)
}

float decay(double t, double tau) {
  return t < 0 ? 0.0f : static_cast<float>(std::exp(-t / std::max(tau, 1e-6)));
}

Track::Track(double seconds, int rate)
    : rate_(std::max(rate, 1)),
      samples_(static_cast<std::size_t>(std::max(seconds, 0.0) * rate_), 0.0f) {}

void Track::add(double at, const std::vector<float>& sound, float gain) {
  if (at < 0) return;
  auto start = static_cast<std::size_t>(std::lround(at * rate_));
  for (std::size_t i = 0; i < sound.size() && start + i < samples_.size(); ++i)
    samples_[start + i] += gain * sound[i];
}

void Track::normalise(float peak) {
  float top = 0;
  for (float v : samples_) top = std::max(top, std::fabs(v));
  if (top <= 0) return;
  for (float& v : samples_) v *= peak / top;
}

void Track::soften_edges(double seconds) {
  // At most half the track, so the two fades never overlap.
  auto n = std::min(samples_.size() / 2, static_cast<std::size_t>(seconds * rate_));
  for (std::size_t i = 0; i < n; ++i) {
    float k = static_cast<float>(i) / static_cast<float>(n);
    samples_[i] *= k;
    samples_[samples_.size() - 1 - i] *= k;
  }
}

}  // namespace ph::dsp
