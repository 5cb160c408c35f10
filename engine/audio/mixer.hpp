#pragma once
// Mixes the scene's playing sounds into an output buffer at any rate: each
// playing AudioSource's clip (mono, ClipLibrary::kSampleRate), scaled by its
// volume, its bus's gain and the master gain, resampled linearly, copied to
// every channel and clipped to [-1, 1].
//
// A positional clip is heard from the drawing camera: fainter with distance
// and panned towards the side it is on (left is the first channel, right the
// second). Music, the HUD's sounds and every sound of a scene without a
// camera play the same on every channel.
//
// With a wall test set, a positional sound with a wall between it and the
// listener comes through muffled: quieter and without its highs, gliding
// in and out as the way between opens and closes.
//
// Each source keeps a read cursor from one call to the next, so buffers
// join without clicks; the cursor follows AudioSource::position() again when
// the source restarts or drifts too far from it.
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"

namespace ph {

class Scene;
class AudioSource;

// Gains 0..1: the master scales every sound, the others their bus's clips.
struct BusGains {
  float master = 1;
  float music = 1;
  float effects = 1;
  bool operator==(const BusGains&) const = default;
};

// How loud a positional sound is on each side, and in a mono mix.
struct Placement {
  float left = 1, right = 1, mono = 1;
  bool operator==(const Placement&) const = default;
};

class Mixer {
 public:
  // Full volume up to this many metres from the listener.
  static constexpr float kNear = 2.5f;
  // How fast a sound fades past kNear: at distance d, kNear / (kNear +
  // kRolloff (d - kNear)).
  static constexpr float kRolloff = 0.4f;
  // What is left on the far side of a sound heard from straight left or right.
  static constexpr float kFarSide = 0.3f;

  // A sound at `at` heard from `ear` facing `forward`.
  static Placement place(Vec3 ear, Vec3 forward, Vec3 at);

  // Whether something solid stands between the ear and a sound's place.
  using WallTest = std::function<bool(const Scene& scene, Vec3 ear, Vec3 at)>;
  // A muffled sound keeps this share of its loudness, and little above
  // kMuffleHz.
  static constexpr float kMuffleGain = 0.55f;
  static constexpr float kMuffleHz = 650;

  // Drift between a cursor and the source's position that forces a resync.
  static constexpr double kMaxDrift = 0.25;

  Mixer(int rate, int channels);

  int rate() const { return rate_; }
  int channels() const { return channels_; }
  // Takes effect from the next mix; each gain is clamped to 0..1.
  void set_gains(const BusGains& gains);
  const BusGains& gains() const { return gains_; }
  // None (the default): nothing is muffled.
  void set_wall_test(WallTest test) { walls_ = std::move(test); }

  // Fills `out` (interleaved, channels() values per frame) with the next
  // out.size() / channels() frames; silence without a scene.
  void mix(const Scene* scene, std::span<float> out);
  void mix(const Scene* scene, std::span<std::int16_t> out);

 private:
  struct Cursor {
    double at = 0;         // clip seconds of the next frame to mix
    double seen = 0;       // the source's position at the last call
    double seen_time = 0;  // the engine's unscaled time then
    bool used = false;
    // Where it was heard at the end of the last buffer; a move glides from
    // there over the next one instead of stepping.
    Placement placed;
    bool has_place = false;
    float muffled = 0;  // 0 clear .. 1 behind a wall, at the last buffer's end
    float low = 0;      // the low-passed signal, running all the time
  };
  struct Listener {
    Vec3 ear, forward;
  };

  void add_source(const AudioSource& source, double now, const Listener* ear, std::span<float> out);

  int rate_;
  int channels_;
  float muffle_pole_;  // the muffling low-pass's step at this rate
  BusGains gains_;
  WallTest walls_;
  std::uint64_t generation_ = 0;
  const Scene* scene_ = nullptr;
  std::unordered_map<const AudioSource*, Cursor> cursors_;
  std::vector<float> scratch_;
};

}  // namespace ph
