#include "game/audio/clips.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/audio/clip_library.hpp"
#include "engine/audio/dsp.hpp"

namespace game {
namespace {

using ph::Bus;
using ph::Clip;
using ph::dsp::Adsr;
using ph::dsp::Biquad;
using ph::dsp::decay;
using ph::dsp::Noise;
using ph::dsp::Sine;
using ph::dsp::Track;
using Kind = ph::dsp::Biquad::Kind;
using Sound = std::vector<float>;

constexpr int kRate = ph::ClipLibrary::kSampleRate;
constexpr double kTau = 2 * std::numbers::pi;

std::size_t samples_for(double seconds) {
  return static_cast<std::size_t>(std::max(seconds, 0.0) * kRate);
}
double at(std::size_t i) {
  return static_cast<double>(i) / kRate;
}

// A sound `len` seconds long, each sample from `f(t)`.
Sound make(double len, const std::function<float(double)>& f) {
  Sound s(samples_for(len));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = f(at(i));
  return s;
}

// Noise through `filter`, shaped by a sharp attack and a decay of `tau`.
Sound burst(double len, Biquad filter, double tau, Noise& n, double attack = 0.001) {
  return make(len, [&](double t) {
    float env = decay(t, tau) * static_cast<float>(std::min(1.0, t / attack));
    return filter(n()) * env;
  });
}

// A struck resonant body: decaying sines at `hz` times each ratio, the
// higher ones dying sooner.
Sound strike(double len, double hz, std::initializer_list<std::pair<double, double>> partials,
             double tau) {
  Sound out(samples_for(len));
  double k = 0;
  for (const auto& [ratio, gain] : partials) {
    Sine osc(hz * ratio, kRate);
    const double fall = std::exp(-1.0 / (tau / (1 + 0.6 * k) * kRate));
    double env = gain;
    for (float& v : out) {
      v += static_cast<float>(env) * osc();
      env *= fall;
    }
    k += 1;
  }
  return out;
}

// A tone whose pitch moves (`hz(t)`), its phase summed sample by sample so
// the sweep goes where `hz` says, dying with `tau`.
Sound sweep(double len, const std::function<double(double)>& hz, double tau) {
  Sound out(samples_for(len));
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<float>(std::sin(kTau * phase)) * decay(at(i), tau);
    phase += hz(at(i)) / kRate;
    phase -= std::floor(phase);
  }
  return out;
}

// A voice: a buzzing source at `pitch(t)` through three formant filters.
Sound voice(double len, const std::function<double(double)>& pitch,
            const std::function<std::array<double, 3>(double)>& formants, const Adsr& env, Noise& n,
            float breath = 0.08f) {
  Sound s(samples_for(len));
  double phase = 0;
  std::array<Biquad, 3> f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = at(i);
    double hz = pitch(t);
    phase = std::fmod(phase + hz / kRate, 1.0);
    // A falling sawtooth, its harmonics fading as a throat's do; sin(k x)
    // comes from the two before it.
    double src = 0;
    int harmonics = std::min(30, static_cast<int>(4000 / std::max(hz, 50.0)));
    double x = kTau * phase, twice_cos = 2 * std::cos(x);
    double s_prev = 0, s_k = std::sin(x);
    for (int k = 1; k <= harmonics; ++k) {
      src += s_k / k;
      double s_next = twice_cos * s_k - s_prev;
      s_prev = s_k;
      s_k = s_next;
    }
    src += breath * n();
    // The formants move; their filters follow every few samples.
    if (i % 32 == 0) {
      auto fm = formants(t);
      for (std::size_t k = 0; k < 3; ++k) f[k].set(Kind::bandpass, fm[k], 6, kRate);
    }
    float v = 1.0f * f[0](static_cast<float>(src)) + 0.6f * f[1](static_cast<float>(src)) +
              0.3f * f[2](static_cast<float>(src));
    s[i] = v * env.at(t, len - env.release);
  }
  return s;
}

// A hinge: stick-slip pulses at `rate(t)` ringing two resonances.
Sound creak(double len, const std::function<double(double)>& rate, double body_hz, double bright_hz,
            Noise& n) {
  Biquad low(Kind::bandpass, body_hz, 12, kRate), high(Kind::bandpass, bright_hz, 18, kRate);
  Sound s(samples_for(len));
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = at(i);
    phase += rate(t) / kRate;
    float pulse = 0;
    if (phase >= 1) {
      phase -= 1;
      pulse = 1.0f + 0.3f * n();
    }
    float env = std::sin(static_cast<float>(std::numbers::pi * t / len));
    s[i] = env * (3.0f * low(pulse) + 2.0f * high(pulse) + 0.02f * n());
  }
  // Narrow resonances ring faintly; the creak comes back at full scale for
  // the caller to set against the other parts.
  float top = 0;
  for (float v : s) top = std::max(top, std::fabs(v));
  if (top > 0)
    for (float& v : s) v /= top;
  return s;
}

// Copies the end of `s` over its start so that it loops without a seam:
// `s` comes back shorter by `overlap` seconds.
Sound seamless(Sound s, double overlap) {
  std::size_t n = std::min(samples_for(overlap), s.size() / 2);
  std::size_t keep = s.size() - n;
  for (std::size_t i = 0; i < n; ++i) {
    float k = static_cast<float>(i) / static_cast<float>(n);
    s[i] = s[i] * k + s[keep + i] * (1 - k);
  }
  s.resize(keep);
  return s;
}

// ---- Steps ----------------------------------------------------------------

enum class Floor { wood, tile, carpet, grass, heels, heels_tile, heels_carpet, heels_grass };

// Blades of grass brushed and broken, unevenly, fading with `tau`.
Sound rustle(double len, double hz, double tau, Noise& n) {
  Biquad band(Kind::bandpass, hz, 0.9, kRate);
  return make(len, [&](double s) {
    float grain = n() > 0.6f ? 1.0f : 0.25f;  // blades break unevenly
    return band(n()) * grain * decay(s - 0.01, tau) * static_cast<float>(std::min(1.0, s / 0.01));
  });
}

// One foot down: heel, then the ball of the foot a little after.
Sound step(Floor floor, Noise& n) {
  Track t(0.25, kRate);
  float jitter = n.range(0.85f, 1.15f);
  switch (floor) {
    case Floor::wood:
      // A hollow knock of the boards, a little grit on top.
      t.add(0.0, strike(0.2, 140 * jitter, {{1, 0.6}, {2.3, 0.25}, {4.1, 0.1}}, 0.035));
      t.add(0.0, burst(0.12, Biquad(Kind::bandpass, 900 * jitter, 1.5, kRate), 0.02, n), 0.9f);
      t.add(0.05, burst(0.1, Biquad(Kind::bandpass, 1400, 2, kRate), 0.012, n), 0.4f);
      break;
    case Floor::tile:
      // A hard, bright click with a short ring.
      t.add(0.0, burst(0.1, Biquad(Kind::highpass, 2200 * jitter, 0.8, kRate), 0.007, n), 1.0f);
      t.add(0.0, strike(0.12, 3100 * jitter, {{1, 0.25}, {1.6, 0.12}}, 0.025));
      t.add(0.045, burst(0.08, Biquad(Kind::highpass, 2800, 0.8, kRate), 0.005, n), 0.5f);
      break;
    case Floor::carpet:
      // Muffled: a soft thump, no click.
      t.add(0.0, burst(0.2, Biquad(Kind::lowpass, 380 * jitter, 0.7, kRate), 0.045, n, 0.012),
            1.6f);
      t.add(0.06, burst(0.12, Biquad(Kind::bandpass, 700, 1, kRate), 0.03, n, 0.01), 0.3f);
      break;
    case Floor::grass:
      // A rustle of blades and a dull thud of earth under them.
      t.add(0.0, rustle(0.2, 3400 * jitter, 0.05, n));
      t.add(0.0, burst(0.15, Biquad(Kind::lowpass, 220, 0.7, kRate), 0.04, n, 0.006), 1.2f);
      break;
    case Floor::heels_tile:
      // Her heels on tiles: a harder, brighter tap that rings a little.
      t.add(0.0, burst(0.05, Biquad(Kind::bandpass, 3300 * jitter, 3, kRate), 0.005, n), 1.5f);
      t.add(0.0, strike(0.14, 3000 * jitter, {{1, 0.3}, {1.6, 0.12}}, 0.03));
      t.add(0.06, burst(0.08, Biquad(Kind::highpass, 2600, 0.8, kRate), 0.006, n), 0.35f);
      break;
    case Floor::heels_carpet:
      // Sunk in the pile: only a soft press of the heel and the sole.
      t.add(0.0, burst(0.15, Biquad(Kind::lowpass, 520 * jitter, 0.7, kRate), 0.03, n, 0.006),
            1.3f);
      t.add(0.07, burst(0.1, Biquad(Kind::bandpass, 800, 1, kRate), 0.02, n, 0.006), 0.3f);
      break;
    case Floor::heels_grass:
      // The heel sinks into the lawn: a short rustle and a dull push.
      t.add(0.0, rustle(0.15, 3000 * jitter, 0.035, n));
      t.add(0.0, burst(0.12, Biquad(Kind::lowpass, 260, 0.7, kRate), 0.03, n, 0.006), 1.1f);
      break;
    case Floor::heels:
      // Her heels: a sharp tap and the sole after it.
      t.add(0.0, burst(0.06, Biquad(Kind::bandpass, 2300 * jitter, 3, kRate), 0.006, n), 1.4f);
      t.add(0.0, strike(0.1, 1900 * jitter, {{1, 0.2}}, 0.02));
      t.add(0.07, burst(0.12, Biquad(Kind::bandpass, 600, 1.2, kRate), 0.025, n), 0.5f);
      break;
  }
  return t.take();
}

// Steps `every` seconds apart over `len`, the second foot a touch softer.
Clip steps(const char* name, Floor floor, double len, double every, float peak, Noise& n) {
  Track t(len, kRate);
  int i = 0;
  for (double s = 0.01; s < len - 0.15; s += every, ++i)
    t.add(s, step(floor, n), i % 2 ? 0.8f : 1.0f);
  t.normalise(peak);
  return {name, Bus::effects, t.length(), t.take()};
}

// ---- Doors, gate, bell -----------------------------------------------------

Sound latch(Noise& n, double hz = 2600) {
  Track t(0.12, kRate);
  t.add(0.0, burst(0.06, Biquad(Kind::highpass, 3000, 0.7, kRate), 0.004, n));
  t.add(0.0, strike(0.1, hz, {{1, 0.4}, {1.53, 0.2}}, 0.02));
  t.add(0.03, burst(0.05, Biquad(Kind::bandpass, 1800, 2, kRate), 0.006, n), 0.6f);
  return t.take();
}

Sound thud(double tau, double hz, Noise& n) {
  Track t(0.5, kRate);
  // The body settles from a little above its pitch.
  t.add(0.0, sweep(
                 0.5, [hz](double s) { return hz * (1 + 0.6 * decay(s, 0.02)); }, tau));
  t.add(0.0, burst(0.3, Biquad(Kind::lowpass, 500, 0.7, kRate), tau * 0.6, n), 0.8f);
  return t.take();
}

Clip door(Noise& n) {
  // The handle's latch, the hinge's creak as it swings, a soft stop.
  Track t(1.2, kRate);
  t.add(0.0, latch(n), 0.7f);
  t.add(0.12,
        creak(
            0.8, [](double s) { return 55 + 70 * std::sin(std::numbers::pi * s / 0.8); }, 420, 1250,
            n),
        0.5f);
  t.add(0.95, thud(0.05, 90, n), 0.25f);
  t.normalise(0.55f);
  return {"door", Bus::effects, t.length(), t.take()};
}

Clip door_close(Noise& n) {
  Track t(0.9, kRate);
  t.add(0.0,
        creak(
            0.45, [](double s) { return 90 - 60 * s; }, 380, 1100, n),
        0.4f);
  t.add(0.45, thud(0.09, 70, n));
  t.add(0.47, latch(n), 0.6f);
  t.normalise(0.7f);
  return {"door_close", Bus::effects, t.length(), t.take()};
}

Clip gate(Noise& n) {
  // A heavy iron gate: a high hinge squeal, then the clang of the frame.
  Track t(1.8, kRate);
  t.add(0.0, latch(n, 1700), 0.6f);
  t.add(0.1,
        creak(
            1.0, [](double s) { return 160 + 140 * std::sin(kTau * 0.7 * s); }, 780, 1900, n),
        0.5f);
  t.add(1.1, strike(0.7, 210, {{1, 0.5}, {2.76, 0.35}, {5.4, 0.2}, {8.9, 0.1}}, 0.25));
  t.add(1.1, burst(0.2, Biquad(Kind::bandpass, 2500, 1, kRate), 0.02, n), 0.5f);
  t.normalise(0.6f);
  return {"gate", Bus::effects, t.length(), t.take()};
}

Clip bell(Noise&) {
  // A doorbell's ding-dong: two bell notes with their off-key partials.
  Track t(1.6, kRate);
  auto note = [](double hz) {
    return strike(1.0, hz, {{1, 0.6}, {2.0, 0.3}, {2.76, 0.2}, {5.4, 0.08}}, 0.45);
  };
  t.add(0.0, note(659));
  t.add(0.55, note(523));
  t.normalise(0.6f);
  t.soften_edges(0.003);
  return {"bell", Bus::effects, t.length(), t.take()};
}

Clip click(Noise& n) {
  // A UI tick: a tiny, bright snap.
  Track t(0.06, kRate);
  t.add(0.0, burst(0.05, Biquad(Kind::bandpass, 3200, 2.5, kRate), 0.005, n));
  t.add(0.0, strike(0.05, 1750, {{1, 0.3}}, 0.008));
  t.normalise(0.35f);
  Clip c{"click", Bus::effects, t.length(), t.take()};
  c.positional = false;  // the HUD's own sound
  return c;
}

// ---- The pranks -------------------------------------------------------------

Clip trap_snap(Noise& n) {
  // The spring bar slamming, its rattle, then the yelp of whoever it caught.
  Track t(1.4, kRate);
  t.add(0.0, burst(0.05, Biquad(Kind::highpass, 1500, 0.7, kRate), 0.006, n), 1.2f);
  t.add(0.0, strike(0.35, 880, {{1, 0.4}, {2.4, 0.3}, {4.3, 0.15}}, 0.06));
  t.add(0.0, thud(0.05, 130, n), 0.5f);
  for (int k = 0; k < 5; ++k)
    t.add(0.07 + 0.05 * k, burst(0.03, Biquad(Kind::bandpass, 2400, 3, kRate), 0.004, n),
          0.5f / static_cast<float>(k + 1));
  Adsr env{0.02, 0.1, 0.7, 0.15};
  t.add(0.35,
        voice(
            0.6, [](double s) { return 520 + 300 * std::sin(std::numbers::pi * s / 0.6); },
            [](double) {
              return std::array<double, 3>{800, 1300, 2800};
            },
            env, n),
        0.4f);
  t.normalise(0.8f);
  return {"trap_snap", Bus::effects, t.length(), t.take()};
}

Sound shatter(double len, Noise& n, int shards) {
  // Glass: a sharp crack, then shards ringing high as they fall.
  Track t(len, kRate);
  t.add(0.0, burst(0.15, Biquad(Kind::highpass, 2500, 0.7, kRate), 0.03, n), 1.0f);
  for (int k = 0; k < shards; ++k) {
    double when = 0.02 + len * 0.6 * std::pow(n.range(0, 1), 1.5);
    double hz = n.range(2500, 7000);
    t.add(when, strike(0.25, hz, {{1, 0.4}, {1.47, 0.2}}, n.range(0.02f, 0.08f)),
          n.range(0.1f, 0.35f));
  }
  return t.take();
}

Clip glass(Noise& n) {
  Track t(1.2, kRate);
  t.add(0.0, shatter(1.2, n, 24));
  t.normalise(0.7f);
  return {"glass", Bus::effects, t.length(), t.take()};
}

Clip tv_break(Noise& n) {
  // The hammer's crack on the screen, the glass going, the set's hum dying
  // in a fizz.
  Track t(2.2, kRate);
  t.add(0.0, thud(0.08, 110, n), 0.9f);
  t.add(0.01, shatter(1.4, n, 30), 0.8f);
  Biquad fizz(Kind::bandpass, 5000, 1, kRate);
  t.add(0.1,
        make(2.0,
             [&](double s) {
               float hum = 0.2f * static_cast<float>(std::sin(kTau * 50 * s) +
                                                     0.5 * std::sin(kTau * 150 * s));
               float crackle = n() > 0.93f ? 1.0f : 0.0f;
               return (hum + 0.6f * fizz(crackle * n())) * decay(s, 0.6);
             }),
        0.5f);
  t.normalise(0.8f);
  return {"tv_break", Bus::effects, t.length(), t.take()};
}

Clip water(Noise& n) {
  // A splash, then drips and a trickle.
  Track t(1.8, kRate);
  Biquad body(Kind::lowpass, 1800, 0.7, kRate);
  t.add(0.0, make(0.6, [&](double s) {
          return body(n()) * decay(s, 0.15) * static_cast<float>(std::min(1.0, s / 0.01));
        }));
  for (int k = 0; k < 14; ++k) {
    double when = n.range(0.1f, 1.6f);
    double hz = n.range(700, 1600);
    // A drop: a short upward chirp.
    t.add(when,
          sweep(
              0.06, [hz](double s) { return hz * (1 + 12 * s); }, 0.012),
          n.range(0.15f, 0.4f));
  }
  Biquad trickle(Kind::bandpass, 2500, 0.8, kRate);
  t.add(0.2, make(1.5, [&](double s) { return 0.15f * trickle(n()) * decay(s, 0.7); }));
  t.normalise(0.65f);
  t.soften_edges(0.005);
  return {"water", Bus::effects, t.length(), t.take()};
}

Clip thud_clip(Noise& n) {
  // Something heavy hitting the floor: her fall, a chair giving way.
  Track t(1.0, kRate);
  t.add(0.0, thud(0.16, 55, n));
  t.add(0.0, burst(0.3, Biquad(Kind::bandpass, 700, 1, kRate), 0.05, n), 0.5f);
  t.add(0.22, thud(0.06, 80, n), 0.3f);  // a bounce
  t.normalise(0.85f);
  return {"thud", Bus::effects, t.length(), t.take()};
}

Clip rip(Noise& n) {
  // Cloth tearing: bursts of bright noise in a quick, rough run.
  Track t(0.9, kRate);
  Biquad tear(Kind::bandpass, 3000, 1.2, kRate);
  t.add(0.0, make(0.9, [&](double s) {
          float on = s < 0.75 ? 1.0f : 0.0f;
          float grain = std::fmod(s, 0.01) < 0.006 ? 1.0f : 0.3f;
          return on * grain * tear(n()) * static_cast<float>(std::min(1.0, s / 0.02));
        }));
  t.normalise(0.6f);
  t.soften_edges(0.01);
  return {"rip", Bus::effects, t.length(), t.take()};
}

Clip bang(Noise& n) {
  // A bang: a crack, a low boom and its rumble dying away.
  Track t(2.0, kRate);
  t.add(0.0, burst(0.1, Biquad(Kind::highpass, 1200, 0.7, kRate), 0.01, n), 0.8f);
  t.add(0.0, sweep(
                 2.0, [](double s) { return 35 + 60 * decay(s, 0.08); }, 0.35));
  t.add(0.0, burst(2.0, Biquad(Kind::lowpass, 300, 0.7, kRate), 0.5, n), 1.2f);
  t.normalise(0.8f);
  t.soften_edges(0.003);
  return {"bang", Bus::effects, t.length(), t.take()};
}

Clip fizz(Noise& n) {
  // Water in the microphone: a pop and electric crackle.
  Track t(1.5, kRate);
  t.add(0.0, thud(0.04, 180, n), 0.6f);
  Biquad spark(Kind::highpass, 3500, 0.7, kRate);
  Biquad buzz(Kind::bandpass, 120, 4, kRate);
  t.add(0.02, make(1.4, [&](double s) {
          float pop = n() > 0.97f ? n() : 0.0f;
          float saw = static_cast<float>(std::fmod(100 * s, 1.0) * 2 - 1);
          return (spark(pop) * 2.5f + 0.4f * buzz(saw)) * decay(s, 0.5);
        }));
  t.normalise(0.7f);
  t.soften_edges(0.004);
  return {"fizz", Bus::effects, t.length(), t.take()};
}

Clip bees(Noise& n) {
  // A swarm: many buzzing wings a little out of tune with each other.
  Track t(2.5, kRate);
  for (int k = 0; k < 9; ++k) {
    double hz = n.range(190, 260);
    Sine wobble(n.range(3, 9), kRate), swell(n.range(0.5f, 1.2f), kRate);
    Sound bee(t.size());
    double phase = n.range(0, 1);
    for (float& v : bee) {
      // The wing beat drifts about its pitch; the bee comes and goes.
      phase += (hz + 12 * wobble()) / kRate;
      phase -= std::floor(phase);
      v = static_cast<float>(phase * 2 - 1) * (0.6f + 0.4f * swell());
    }
    t.add(0.0, bee, 0.1f);
  }
  Biquad tone(Kind::bandpass, 700, 0.8, kRate);
  for (float& v : t.samples()) v = tone(v);
  t.normalise(0.55f);
  t.soften_edges(0.15);
  return {"bees", Bus::effects, t.length(), t.take()};
}

Clip cat(Noise& n) {
  // A cross meow: the pitch rises and falls, the mouth opens and closes.
  Adsr env{0.04, 0.2, 0.8, 0.2};
  Sound meow = voice(
      0.8,
      [](double s) {
        return 480 + 380 * std::sin(std::numbers::pi * std::min(1.0, s / 0.7)) +
               15 * std::sin(kTau * 7 * s);
      },
      [](double s) {
        double open = std::sin(std::numbers::pi * std::min(1.0, s / 0.8));
        return std::array<double, 3>{500 + 500 * open, 1400 + 800 * open, 3200};
      },
      env, n, 0.15f);
  Track t(0.8, kRate);
  t.add(0.0, meow);
  t.normalise(0.6f);
  return {"cat", Bus::effects, t.length(), t.take()};
}

Clip spider(Noise& n) {
  // Legs scuttling: a run of tiny dry ticks, quick and uneven.
  Track t(0.6, kRate);
  for (double s = 0.0; s < 0.5; s += n.range(0.008f, 0.03f))
    t.add(s, burst(0.01, Biquad(Kind::bandpass, n.range(3500, 6500), 4, kRate), 0.0015, n),
          n.range(0.3f, 1.0f));
  t.normalise(0.45f);
  return {"spider", Bus::effects, t.length(), t.take()};
}

Clip drum(Noise& n) {
  // A big drum struck hard: the skin's falling boom and its rattle.
  Track t(1.0, kRate);
  t.add(0.0, sweep(
                 1.0, [](double s) { return 60 + 70 * decay(s, 0.05); }, 0.3));
  t.add(0.0, burst(0.2, Biquad(Kind::bandpass, 1800, 1, kRate), 0.03, n), 0.3f);
  t.add(0.0, strike(0.6, 180, {{1.59, 0.2}, {2.14, 0.12}}, 0.15));
  t.normalise(0.85f);
  return {"drum", Bus::effects, t.length(), t.take()};
}

Clip eating(Noise& n) {
  // Munching: crunchy bites in a steady chew.
  Track t(1.2, kRate);
  for (int k = 0; k < 4; ++k) {
    double s = 0.02 + 0.3 * k;
    for (int g = 0; g < 6; ++g)
      t.add(s + 0.012 * g,
            burst(0.04, Biquad(Kind::bandpass, n.range(1200, 3500), 1.5, kRate), 0.008, n),
            n.range(0.3f, 0.9f));
    t.add(s, burst(0.1, Biquad(Kind::lowpass, 350, 0.7, kRate), 0.03, n), 0.6f);
  }
  t.normalise(0.55f);
  return {"eating", Bus::effects, t.length(), t.take()};
}

Clip fire(Noise& n) {
  // Flames: a soft roar with pops, made to loop.
  Track t(2.3, kRate);
  Biquad roar(Kind::lowpass, 450, 0.7, kRate);
  t.add(0.0, make(2.3, [&](double) { return 0.7f * roar(n()); }));
  for (double s = 0.0; s < 2.25; s += n.range(0.02f, 0.15f))
    t.add(s, burst(0.03, Biquad(Kind::highpass, n.range(1500, 4000), 0.8, kRate), 0.004, n),
          n.range(0.2f, 0.9f));
  Sound loop = seamless(t.take(), 0.3);
  float top = 0;
  for (float v : loop) top = std::max(top, std::fabs(v));
  if (top > 0)
    for (float& v : loop) v *= 0.45f / top;
  return {"fire", Bus::effects, static_cast<double>(loop.size()) / kRate, std::move(loop)};
}

// ---- The teacher's voice -------------------------------------------------------

Clip yell(Noise& n) {
  // "Hey! You!": two shouted syllables, the second higher.
  Track t(1.2, kRate);
  Adsr env{0.02, 0.08, 0.85, 0.08};
  t.add(0.0, voice(
                 0.38, [](double s) { return 300 + 90 * std::sin(std::numbers::pi * s / 0.38); },
                 [](double s) {
                   return std::array<double, 3>{650 - 200 * s, 1800 + 500 * s, 2700};
                 },
                 env, n, 0.12f));
  t.add(0.5, voice(
                 0.55,
                 [](double s) { return 380 + 60 * std::sin(std::numbers::pi * s / 0.55) - 80 * s; },
                 [](double s) {
                   return std::array<double, 3>{350 - 60 * s, 1100 - 400 * s, 2400};
                 },
                 env, n, 0.12f));
  t.normalise(0.7f);
  return {"yell", Bus::effects, t.length(), t.take()};
}

Clip hum(Noise& n) {
  // Her humming on her round: a little tune through closed lips.
  static constexpr double kTune[] = {392, 440, 494, 440, 392, 330, 349, 392};
  constexpr double kNote = 0.42;
  Track t(8 * kNote + 0.3, kRate);
  for (std::size_t k = 0; k < std::size(kTune); ++k) {
    double hz = kTune[k] / 2;
    Adsr env{0.05, 0.1, 0.8, 0.12};
    t.add(kNote * static_cast<double>(k),
          voice(
              kNote + 0.05, [hz](double s) { return hz * (1 + 0.008 * std::sin(kTau * 5.5 * s)); },
              [](double) {
                return std::array<double, 3>{280, 900, 2300};
              },
              env, n, 0.02f));
  }
  Biquad lips(Kind::lowpass, 900, 0.7, kRate);
  for (float& v : t.samples()) v = lips(v);
  t.normalise(0.4f);
  t.soften_edges(0.02);
  return {"hum", Bus::effects, t.length(), t.take()};
}

// ---- Music -----------------------------------------------------------------

// Every stage music layer: 8 bars of 4 beats at 100 beats a minute, so the
// layers loop together.
constexpr double kBeat = 0.6;
constexpr double kBars = 8;
constexpr double kLoop = kBars * 4 * kBeat;

double midi(int note) {
  return 440 * std::pow(2.0, (note - 69) / 12.0);
}

// A plucked note (a decaying tone with a soft second harmonic).
Sound pluck(double hz, double len, double tau) {
  Sound out(samples_for(len));
  Sine a(hz, kRate), b(2 * hz, kRate), c(3 * hz, kRate);
  // The decay as a factor a sample, not an exp() each.
  const double fall = std::exp(-1.0 / (tau * kRate));
  double env = 1;
  for (std::size_t i = 0; i < out.size(); ++i, env *= fall) {
    double attack = std::min(1.0, at(i) / 0.004);
    out[i] = static_cast<float>(env * attack) * (a() + 0.3f * b() + 0.1f * c());
  }
  return out;
}

// A soft held chord tone for pads.
Sound pad(double hz, double len) {
  Adsr env{0.3, 0.2, 0.8, 0.5};
  Sound out(samples_for(len));
  Sine a(hz, kRate), b(hz * 1.003, kRate), c(2 * hz, kRate);  // a slow beat between a and b
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = env.at(at(i), len - 0.5) * (a() + b() + 0.3f * c()) / 2.3f;
  return out;
}

Clip layer(const char* name, Track& t, float peak) {
  t.normalise(peak);
  t.soften_edges(0.002);
  Clip c{name, Bus::music, t.length(), t.take()};
  c.positional = false;
  return c;
}

// The stage's calm layer: a sly little tune over soft chords (A minor).
Clip stage_calm() {
  Track t(kLoop, kRate);
  static constexpr int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 56, 59}};
  static constexpr int kTune[16] = {69, 72, 71, 69, 65, 67, 69, 0, 67, 71, 74, 72, 71, 68, 64, 0};
  for (int bar = 0; bar < static_cast<int>(kBars); ++bar) {
    const auto& chord = kChords[(bar / 2) % 4];
    double start = bar * 4 * kBeat;
    if (bar % 2 == 0)
      for (int note : chord) t.add(start, pad(midi(note), 8 * kBeat), 0.12f);
    for (int half = 0; half < 2; ++half) {
      int note = kTune[(bar % 4) * 4 + half * 2];
      if (note) t.add(start + half * 2 * kBeat, pluck(midi(note), 1.2, 0.3), 0.3f);
      int second = kTune[(bar % 4) * 4 + half * 2 + 1];
      if (second) t.add(start + (half * 2 + 1.5) * kBeat, pluck(midi(second), 0.8, 0.2), 0.22f);
    }
    // A plucked bass on the beats.
    for (int beat = 0; beat < 4; beat += 2)
      t.add(start + beat * kBeat, pluck(midi(chord[0] - 12), 0.6, 0.2), 0.3f);
  }
  return layer("music", t, 0.55f);
}

// Added while she is suspicious or searching: a low pulse in eighths and
// a ticking high hat.
Clip stage_tense(Noise& n) {
  Track t(kLoop, kRate);
  for (int e = 0; e < static_cast<int>(kBars) * 8; ++e) {
    double s = e * kBeat / 2;
    int bar = e / 8;
    int root = (bar / 2) % 2 ? 41 : 45;
    t.add(s, pluck(midi(root - 12), 0.28, 0.08), e % 2 ? 0.25f : 0.4f);
    t.add(s, burst(0.05, Biquad(Kind::highpass, 7000, 0.7, kRate), 0.01, n), e % 2 ? 0.15f : 0.08f);
  }
  // A sour held note on top, rising each two bars.
  for (int b = 0; b < static_cast<int>(kBars); b += 2)
    t.add(b * 4 * kBeat, pad(midi(75 + b / 2), 8 * kBeat), 0.1f);
  return layer("music_tense", t, 0.45f);
}

// Added while she chases: drums at double time and stabs.
Clip stage_chase(Noise& n) {
  Track t(kLoop, kRate);
  const Sound kick = sweep(
      0.3, [](double u) { return 50 + 80 * decay(u, 0.03); }, 0.1);
  for (int e = 0; e < static_cast<int>(kBars) * 16; ++e) {
    double s = e * kBeat / 4;
    int bar = e / 16;
    int root = bar % 2 ? 46 : 45;
    if (e % 4 == 0) t.add(s, kick, 0.8f);
    if (e % 8 == 4) t.add(s, burst(0.2, Biquad(Kind::bandpass, 1800, 0.7, kRate), 0.06, n), 0.5f);
    t.add(s, burst(0.03, Biquad(Kind::highpass, 8000, 0.7, kRate), 0.006, n), e % 2 ? 0.2f : 0.35f);
    // A running bass in sixteenths, up an octave on the off-beats.
    t.add(s, pluck(midi(root - 12 + (e % 4 == 2 ? 12 : 0)), 0.14, 0.05), 0.35f);
  }
  for (int bar = 0; bar < static_cast<int>(kBars); ++bar) {
    double s = bar * 4 * kBeat;
    int root = bar % 2 ? 46 : 45;
    for (int k : {0, 3, 6}) t.add(s + k * kBeat / 2, pluck(midi(root + 12), 0.25, 0.06), 0.3f);
  }
  return layer("music_chase", t, 0.5f);
}

// The main menu's tune: brighter, major, unhurried (C major).
Clip menu_music() {
  Track t(kLoop, kRate);
  static constexpr int kChords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  static constexpr int kTune[8] = {76, 74, 72, 74, 76, 79, 77, 74};
  for (int bar = 0; bar < static_cast<int>(kBars); ++bar) {
    const auto& chord = kChords[bar % 4];
    double start = bar * 4 * kBeat;
    for (int note : chord) t.add(start, pad(midi(note), 4 * kBeat), 0.1f);
    for (int beat = 0; beat < 4; ++beat)
      t.add(start + beat * kBeat, pluck(midi(chord[beat % 3] + (beat == 3 ? 12 : 0)), 0.5, 0.15),
            0.15f);
    t.add(start, pluck(midi(kTune[bar]), 1.6, 0.45), 0.3f);
    t.add(start + 2.5 * kBeat, pluck(midi(kTune[(bar + 3) % 8]), 1.0, 0.3), 0.2f);
    t.add(start, pluck(midi(chord[0] - 24), 1.2, 0.4), 0.35f);
  }
  return layer("menu_music", t, 0.5f);
}

}  // namespace

std::vector<Clip> make_clips() {
  std::vector<Clip> clips;
  // One noise stream for all, in a fixed order: the clips are the same run
  // after run.
  Noise n(20261225);
  clips.push_back(click(n));
  clips.push_back(steps("footsteps", Floor::heels, 1.0, 0.5, 0.5f, n));
  clips.push_back(steps("footsteps_run", Floor::heels, 0.6, 0.3, 0.55f, n));
  clips.push_back(steps("steps_wood", Floor::wood, 0.56, 0.28, 0.5f, n));
  clips.push_back(steps("steps_tile", Floor::tile, 0.56, 0.28, 0.45f, n));
  clips.push_back(steps("steps_carpet", Floor::carpet, 0.56, 0.28, 0.35f, n));
  clips.push_back(steps("steps_grass", Floor::grass, 0.56, 0.28, 0.4f, n));
  clips.push_back(steps("walk", Floor::heels, 2.0, 0.5, 0.4f, n));
  clips.push_back(door(n));
  clips.push_back(door_close(n));
  clips.push_back(gate(n));
  clips.push_back(bell(n));
  clips.push_back(cat(n));
  clips.push_back(spider(n));
  clips.push_back(drum(n));
  clips.push_back(eating(n));
  clips.push_back(fire(n));
  clips.push_back(yell(n));
  clips.push_back(hum(n));
  clips.push_back(trap_snap(n));
  clips.push_back(glass(n));
  clips.push_back(tv_break(n));
  clips.push_back(water(n));
  clips.push_back(thud_clip(n));
  clips.push_back(rip(n));
  clips.push_back(bang(n));
  clips.push_back(fizz(n));
  clips.push_back(bees(n));
  clips.push_back(stage_calm());
  clips.push_back(stage_tense(n));
  clips.push_back(stage_chase(n));
  clips.push_back(menu_music());
  // Her steps on the floors other than boards; last, so the clips above
  // keep their noise.
  clips.push_back(steps("footsteps_tile", Floor::heels_tile, 1.0, 0.5, 0.5f, n));
  clips.push_back(steps("footsteps_carpet", Floor::heels_carpet, 1.0, 0.5, 0.35f, n));
  clips.push_back(steps("footsteps_grass", Floor::heels_grass, 1.0, 0.5, 0.4f, n));
  clips.push_back(steps("footsteps_run_tile", Floor::heels_tile, 0.6, 0.3, 0.55f, n));
  clips.push_back(steps("footsteps_run_carpet", Floor::heels_carpet, 0.6, 0.3, 0.4f, n));
  clips.push_back(steps("footsteps_run_grass", Floor::heels_grass, 0.6, 0.3, 0.45f, n));
  return clips;
}

void register_clips() {
  ph::ClipLibrary& library = ph::ClipLibrary::instance();
  if (library.find("click")) return;  // already there
  for (Clip& c : make_clips()) library.add(std::move(c));
}

}  // namespace game
