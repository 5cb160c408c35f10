// Every clip of the game's library: a length that suits its kind, a level
// that is heard but not harsh, and no clipping, alone or in a busy mix.
#include "game/audio/clips.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/clip_library.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/scene_object.hpp"
#include "support/test_world.hpp"

namespace game {
namespace {

struct Range {
  double lo, hi;
};
struct Kind {
  const char* what;
  Range length;  // seconds
  Range rms;
};

// Music loops long; steps and clicks are short; everything else is an event
// of a second or few.
const Kind& kind_of(const ph::Clip& c) {
  static const Kind music{"music", {8, 60}, {0.03, 0.3}};
  static const Kind ui{"ui", {0.02, 0.2}, {0.02, 0.3}};
  static const Kind steps{"steps", {0.3, 2.5}, {0.01, 0.2}};
  static const Kind event{"event", {0.4, 4}, {0.02, 0.35}};
  if (c.bus == ph::Bus::music) return music;
  if (c.name == "click") return ui;
  if (c.name.starts_with("steps_") || c.name.starts_with("footsteps") || c.name == "walk")
    return steps;
  return event;
}

TEST(Clips, EachHasALengthAndLevelForItsKindAndNoneClips) {
  register_clips();
  const ph::ClipLibrary& lib = ph::ClipLibrary::instance();
  // The clips the scenes name, and the ones the code asks for.
  for (const char* name :
       {"click",     "footsteps", "steps_wood", "steps_tile", "steps_carpet", "steps_grass",
        "walk",      "door",      "door_close", "gate",       "bell",         "cat",
        "spider",    "drum",      "eating",     "fire",       "yell",         "hum",
        "trap_snap", "glass",     "tv_break",   "water",      "thud",         "rip",
        "bang",      "fizz",      "bees",       "music",      "music_tense",  "music_chase",
        "menu_music"})
    EXPECT_TRUE(lib.find(name)) << name;
  for (const std::string& name : lib.names()) {
    if (name.find('.') != std::string::npos) continue;  // another test's own clip
    const ph::Clip& c = *lib.find(name);
    const Kind& k = kind_of(c);
    SCOPED_TRACE(name + " (" + k.what + ")");
    EXPECT_GE(c.length, k.length.lo);
    EXPECT_LE(c.length, k.length.hi);
    EXPECT_NEAR(static_cast<double>(c.samples.size()), c.length * ph::ClipLibrary::kSampleRate, 1);
    double sum = 0;
    float peak = 0;
    for (float v : c.samples) {
      ASSERT_TRUE(std::isfinite(v));
      sum += static_cast<double>(v) * v;
      peak = std::max(peak, std::fabs(v));
    }
    double rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(c.samples.size(), 1)));
    EXPECT_GE(rms, k.rms.lo);
    EXPECT_LE(rms, k.rms.hi);
    EXPECT_GE(peak, 0.2f);
    EXPECT_LT(peak, 1.0f);
    // Starts from rest, so it does not click in.
    EXPECT_LT(std::fabs(c.samples.front()), 0.05f);
  }
}

// A loud moment of a stage, at the settings' full volumes: she bursts through
// a door close by and calls as she spots him, her steps and his, with every
// music layer playing.
TEST(Clips, ABusyMomentMixesWithoutClipping) {
  register_clips();
  ph::test::TestWorld world;
  world.scene().create("eye").add<ph::Camera>();
  struct Playing {
    const char* clip;
    float volume;
    ph::Vec3 at;
  };
  for (const Playing& p : {Playing{"music", 0.4f, {}}, Playing{"music_tense", 0.4f, {}},
                           Playing{"music_chase", 0.4f, {}}, Playing{"yell", 0.9f, {1, 0, 2}},
                           Playing{"footsteps", 0.7f, {1, 0, 2}}, Playing{"door", 1, {-2, 0, 1}},
                           Playing{"steps_tile", 0.6f, {0, -1.6f, 0}}}) {
    auto& o = world.scene().create(p.clip);
    o.set_position(p.at);
    auto& s = o.add<ph::AudioSource>();
    s.clip = p.clip;
    s.volume = p.volume;
  }
  world.wake();
  for (const auto& o : world.scene().objects())
    if (auto* s = o->get<ph::AudioSource>()) s->play();
  ph::Mixer mixer(44100, 2);
  std::vector<float> out(std::size_t{44100} * 2);  // a second
  mixer.mix(world.engine.scene(), std::span<float>(out));
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.3f);
  EXPECT_LT(peak, 1.0f);
}

// The middle of a sound's spectrum (Hz) over its first 4096 samples.
double brightness(const std::vector<float>& s) {
  constexpr std::size_t kN = 4096;
  double num = 0, den = 0;
  for (std::size_t k = 1; k < kN / 2; k += 4) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < kN && i < s.size(); ++i) {
      double a = 2 * std::numbers::pi * static_cast<double>(k * i) / kN;
      re += s[i] * std::cos(a);
      im -= s[i] * std::sin(a);
    }
    double mag = std::hypot(re, im);
    num += static_cast<double>(k) * ph::ClipLibrary::kSampleRate / kN * mag;
    den += mag;
  }
  return num / den;
}

// Each floor's step has its own colour: carpet dull, boards a knock, the
// lawn a rustle, tiles a bright click.
TEST(Clips, StepsOnEachFloorSoundApart) {
  register_clips();
  const ph::ClipLibrary& lib = ph::ClipLibrary::instance();
  double last = 0;
  for (const char* name : {"steps_carpet", "steps_wood", "steps_grass", "steps_tile"}) {
    double b = brightness(lib.find(name)->samples);
    EXPECT_GT(b, last * 1.2) << name;
    last = b;
  }
}

}  // namespace
}  // namespace game
