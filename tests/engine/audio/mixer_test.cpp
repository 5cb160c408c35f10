#include "engine/audio/mixer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/clip_library.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/scene_object.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

class MixerTest : public ::testing::Test {
 protected:
  // Clips of the test's own: a drum peaking at 0.7, a short click, noise to
  // loop and a tune long enough to stream over frames.
  static void SetUpTestSuite() {
    ClipLibrary& clips = ClipLibrary::instance();
    clips.add(synth_clip("mixer.drum", 0.7, [](double t, double l, std::mt19937&) {
      return 0.7f * tone(t, 70 * (1 - 0.5 * t)) * fade(t, l);
    }));
    clips.add(synth_clip("mixer.click", 0.06, [](double t, double l, std::mt19937&) {
      return 0.6f * tone(t, 1800) * fade(t, l);
    }));
    clips.add(synth_clip("mixer.noise", 2.0,
                         [](double, double, std::mt19937& n) { return 0.2f * white(n); }));
    clips.add(synth_clip("mixer.tune", 8.0, [](double t, double, std::mt19937&) {
      return 0.12f * tone(t, 262 + 40 * static_cast<int>(t * 2)) * fade(std::fmod(t, 0.5), 0.6);
    }));
    Clip song = synth_clip("mixer.song", 1.0,
                           [](double t, double, std::mt19937&) { return 0.2f * tone(t, 440); });
    song.bus = Bus::music;
    song.positional = false;
    clips.add(std::move(song));
  }

  AudioSource& source(const char* clip, float volume = 1, bool loop = false) {
    auto& s = world.scene().create(clip).add<AudioSource>();
    s.clip = clip;
    s.volume = volume;
    s.loop = loop;
    return s;
  }
  static const std::vector<float>& samples(const char* clip) {
    return ClipLibrary::instance().find(clip)->samples;
  }
  std::vector<float> mix(Mixer& mixer, std::size_t frames) {
    std::vector<float> out(frames * static_cast<std::size_t>(mixer.channels()), 9.0f);
    mixer.mix(world.engine.scene(), std::span<float>(out));
    return out;
  }
  // Index of the last frame that is not silent, or -1.
  static long last_sound(const std::vector<float>& out) {
    for (auto i = static_cast<long>(out.size()) - 1; i >= 0; --i)
      if (out[static_cast<std::size_t>(i)] != 0) return i;
    return -1;
  }

  test::TestWorld world;
};

TEST_F(MixerTest, AClipAtHalfVolumeGivesHalfItsSamplesOnEveryChannel) {
  AudioSource& drum = source("mixer.drum", 0.5f);
  world.wake();
  drum.play();
  Mixer mixer(ClipLibrary::kSampleRate, 2);
  std::vector<float> out = mix(mixer, 2000);
  const auto& clip = samples("mixer.drum");
  for (std::size_t i = 0; i < 2000; ++i) {
    ASSERT_FLOAT_EQ(out[2 * i], 0.5f * clip[i]) << i;
    ASSERT_FLOAT_EQ(out[2 * i + 1], 0.5f * clip[i]) << i;
  }

  Mixer ints(ClipLibrary::kSampleRate, 1);
  std::vector<std::int16_t> pcm(2000);
  drum.play();
  ints.mix(world.engine.scene(), std::span<std::int16_t>(pcm));
  for (std::size_t i = 0; i < 2000; ++i)
    ASSERT_EQ(pcm[i], std::lround(0.5f * clip[i] * 32767.0f)) << i;
}

// An effect and a music clip together, through each set of gains.
TEST_F(MixerTest, TheMasterScalesEverySoundAndEachBusItsOwn) {
  AudioSource& drum = source("mixer.drum");
  AudioSource& song = source("mixer.song");
  world.wake();
  struct Case {
    BusGains gains;
    float drum, song;  // what each is scaled by
  };
  for (const Case& c : {Case{{1, 1, 1}, 1, 1}, Case{{1, 1, 0}, 0, 1}, Case{{1, 0, 1}, 1, 0},
                        Case{{0.5f, 1, 1}, 0.5f, 0.5f}, Case{{0.5f, 0.4f, 1}, 0.5f, 0.2f},
                        Case{{0, 1, 1}, 0, 0}, Case{{2, -1, 1}, 1, 0}}) {
    SCOPED_TRACE(testing::Message()
                 << c.gains.master << " " << c.gains.music << " " << c.gains.effects);
    drum.play();
    song.play();
    Mixer mixer(ClipLibrary::kSampleRate, 1);
    mixer.set_gains(c.gains);
    std::vector<float> out = mix(mixer, 2000);
    for (std::size_t i = 0; i < 2000; ++i)
      ASSERT_NEAR(out[i], c.drum * samples("mixer.drum")[i] + c.song * samples("mixer.song")[i],
                  1e-6f)
          << i;
  }
}

TEST_F(MixerTest, TwoSourcesAddAndTheSumIsClipped) {
  AudioSource& a = source("mixer.drum");
  AudioSource& b = source("mixer.drum");
  world.wake();
  a.play();
  b.play();
  Mixer mixer(ClipLibrary::kSampleRate, 1);
  const auto& clip = samples("mixer.drum");  // peaks at 0.7
  std::vector<float> out = mix(mixer, clip.size());
  bool clipped = false;
  for (std::size_t i = 0; i < clip.size(); ++i) {
    ASSERT_FLOAT_EQ(out[i], std::clamp(2 * clip[i], -1.0f, 1.0f)) << i;
    clipped = clipped || std::fabs(2 * clip[i]) > 1;
  }
  EXPECT_TRUE(clipped);
}

TEST_F(MixerTest, FinishedStoppedAndSwitchedOffSourcesAreSilent) {
  AudioSource& click = source("mixer.click");
  AudioSource& fire = source("mixer.noise", 1, true);
  AudioSource& drum = source("mixer.drum");
  world.wake();
  click.play();
  fire.play();
  drum.play();
  world.run(0.1);  // the click is 0.06 s long
  fire.stop();
  drum.set_enabled(false);
  Mixer mixer(48000, 2);
  EXPECT_EQ(last_sound(mix(mixer, 4800)), -1);
  mixer.mix(nullptr, std::span<float>());  // no scene: nothing to do
}

TEST_F(MixerTest, ResamplingKeepsTheClipsLength) {
  AudioSource& click = source("mixer.click");
  world.wake();
  double length = ClipLibrary::instance().find("mixer.click")->length;
  for (int rate : {11025, 22050, 44100, 48000}) {
    click.play();
    Mixer mixer(rate, 1);
    // In small buffers, as a device takes them: they must join up.
    std::vector<float> out;
    while (out.size() < static_cast<std::size_t>(rate / 10)) {
      std::vector<float> part = mix(mixer, 256);
      out.insert(out.end(), part.begin(), part.end());
    }
    EXPECT_NEAR(static_cast<double>(last_sound(out) + 1), length * rate, 2) << rate;
  }
}

TEST_F(MixerTest, BuffersJoinAcrossFramesAndAReplayStartsOver) {
  AudioSource& music = source("mixer.tune", 1, true);
  world.wake();
  music.play();
  const auto& clip = samples("mixer.tune");
  Mixer mixer(ClipLibrary::kSampleRate, 1);
  // One frame's worth (a twentieth of a second) per frame.
  constexpr std::size_t kFrame = ClipLibrary::kSampleRate / 20;
  std::vector<float> first = mix(mixer, kFrame);
  world.frames(1, 0.05);
  std::vector<float> second = mix(mixer, kFrame);
  for (std::size_t i = 0; i < kFrame; ++i) {
    ASSERT_FLOAT_EQ(first[i], clip[i]) << i;
    ASSERT_FLOAT_EQ(second[i], clip[kFrame + i]) << i;
  }
  world.frames(1, 0.05);
  music.play();
  std::vector<float> again = mix(mixer, kFrame);
  for (std::size_t i = 0; i < kFrame; ++i) ASSERT_FLOAT_EQ(again[i], clip[i]) << i;
}

// The ear looks along +Z from the origin; +X is its right, as the captions
// have it.
TEST(Placement, FadesWithDistanceAndPansToTheSideItIsOn) {
  const Vec3 ear{0, 0, 0}, ahead{0, 0, 1};
  float far = Mixer::kFarSide;
  struct Case {
    Vec3 at;
    Placement want;
  };
  float at10 = Mixer::kNear / (Mixer::kNear + Mixer::kRolloff * (10 - Mixer::kNear));
  for (const Case& c : {
           Case{{0, 0, 2}, {1, 1, 1}},                        // ahead, near: as it is
           Case{{0, 0, -2}, {1, 1, 1}},                       // behind: no side
           Case{{2, 0, 0}, {far, 1, 1}},                      // right
           Case{{-2, 0, 0}, {1, far, 1}},                     // left
           Case{{0, 0, 10}, {at10, at10, at10}},              // ahead, far
           Case{{10, 0, 0}, {at10 * far, at10, at10}},        // right, far
           Case{{0, 10, 0}, {at10, at10, at10}},              // overhead
           Case{{0.3f, 0, 0}, {1 - 0.3f * (1 - far), 1, 1}},  // at the shoulder: half panned
       }) {
    SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y << " " << c.at.z);
    Placement p = Mixer::place(ear, ahead, c.at);
    EXPECT_NEAR(p.left, c.want.left, 1e-5f);
    EXPECT_NEAR(p.right, c.want.right, 1e-5f);
    EXPECT_NEAR(p.mono, c.want.mono, 1e-5f);
  }
  // Turned to face +X, a sound at +X is ahead and one at -Z on the right.
  EXPECT_EQ(Mixer::place(ear, {1, 0, 0}, {2, 0, 0}), (Placement{1, 1, 1}));
  EXPECT_NEAR(Mixer::place(ear, {1, 0, 0}, {0, 0, -2}).left, far, 1e-5f);
}

// Through the mixer: the drawing camera is the ear; a positional clip to its
// right is louder on the right channel, a flat one (music) is not moved.
TEST_F(MixerTest, APositionalSourceIsPannedFromTheDrawingCamera) {
  SceneObject& eye = world.scene().create("eye");
  eye.add<Camera>().priority = 5;
  AudioSource& drum = source("mixer.drum");
  drum.object().set_position({6, 0, 0});
  AudioSource& song = source("mixer.song");
  song.object().set_position({6, 0, 0});
  world.wake();
  Placement p = Mixer::place({0, 0, 0}, {0, 0, 1}, {6, 0, 0});
  ASSERT_LT(p.left, p.right);
  drum.play();
  Mixer mixer(ClipLibrary::kSampleRate, 2);
  std::vector<float> out = mix(mixer, 2000);
  for (std::size_t i = 0; i < 2000; ++i) {
    float d = samples("mixer.drum")[i];
    ASSERT_NEAR(out[2 * i], p.left * d, 1e-6f) << i;
    ASSERT_NEAR(out[2 * i + 1], p.right * d, 1e-6f) << i;
  }
  drum.stop();
  song.play();
  Mixer flat(ClipLibrary::kSampleRate, 2);
  out = mix(flat, 2000);
  for (std::size_t i = 0; i < 2000; ++i) {
    ASSERT_FLOAT_EQ(out[2 * i], out[2 * i + 1]) << i;
    ASSERT_FLOAT_EQ(out[2 * i], samples("mixer.song")[i]) << i;
  }
}

// A source told to follow another object is heard where that one is: the
// intro's walking sound sits on the script's object but walks with her.
TEST_F(MixerTest, AFollowingSourceIsHeardWhereItsObjectIs) {
  world.scene().create("eye").add<Camera>();
  SceneObject& walker = world.scene().create("walker");
  walker.set_position({-6, 0, 0});
  AudioSource& drum = source("mixer.drum");
  drum.object().set_position({6, 0, 0});
  drum.follow = &walker;
  world.wake();
  drum.play();
  Mixer mixer(ClipLibrary::kSampleRate, 2);
  std::vector<float> out = mix(mixer, 2000);
  Placement p = Mixer::place({0, 0, 0}, {0, 0, 1}, {-6, 0, 0});
  ASSERT_GT(p.left, p.right);
  for (std::size_t i = 0; i < 2000; i += 97)
    ASSERT_NEAR(out[2 * i], p.left * samples("mixer.drum")[i], 1e-6f) << i;
}

// Behind a wall a sound keeps its lows at about the muffled share and loses
// its highs; a mixer with no wall test muffles nothing.
TEST_F(MixerTest, ASoundBehindAWallComesThroughQuieterAndDuller) {
  world.scene().create("eye").add<Camera>();
  AudioSource& drum = source("mixer.drum");
  drum.object().set_position({0, 0, 3});
  AudioSource& click = source("mixer.click");
  click.object().set_position({0, 0, 3});
  world.wake();
  auto rms = [&](AudioSource& s, bool walled) {
    Mixer mixer(ClipLibrary::kSampleRate, 2);
    if (walled) mixer.set_wall_test([](const Scene&, Vec3, Vec3) { return true; });
    s.play();
    std::vector<float> out = mix(mixer, 1200);
    s.stop();
    double sum = 0;
    for (float v : out) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(out.size()));
  };
  const double low = rms(drum, true) / rms(drum, false);
  const double high = rms(click, true) / rms(click, false);
  EXPECT_NEAR(low, Mixer::kMuffleGain, 0.08);
  EXPECT_LT(high, 0.5 * Mixer::kMuffleGain);
}

// A source that moves between buffers glides to its new place over the next
// buffer instead of jumping there.
TEST_F(MixerTest, AMovingSourceGlidesBetweenPlaces) {
  world.scene().create("eye").add<Camera>();
  AudioSource& noise = source("mixer.noise", 1, true);
  noise.object().set_position({-8, 0, 0});  // on the left
  world.wake();
  noise.play();
  Mixer mixer(ClipLibrary::kSampleRate, 2);
  mix(mixer, 500);
  noise.object().set_position({8, 0, 0});  // now on the right
  std::vector<float> out = mix(mixer, 500);
  Placement was = Mixer::place({0, 0, 0}, {0, 0, 1}, {-8, 0, 0});
  Placement now = Mixer::place({0, 0, 0}, {0, 0, 1}, {8, 0, 0});
  // Right over left, early and late in the buffer (where the noise is loud
  // enough to tell): it starts where it was and ends where it is.
  auto ratio = [&](std::size_t f) { return out[2 * f + 1] / out[2 * f]; };
  std::size_t first = 0, last = 499;
  while (std::fabs(out[2 * first]) < 0.02f) ++first;
  while (std::fabs(out[2 * last]) < 0.02f) --last;
  ASSERT_LT(first, 50u);
  ASSERT_GT(last, 450u);
  EXPECT_NEAR(ratio(first), was.right / was.left, 0.15f);
  EXPECT_NEAR(ratio(last), now.right / now.left, 0.3f);
}

}  // namespace
}  // namespace ph
