/*
 * Checks the sound building blocks against values worked out by hand or from the maths: filters, a
 * sine, an envelope, a track and noise. The sine, filter and noise objects give one sample per
 * call and move on, so the order and number of calls matter.
 */
#include "engine/audio/dsp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace ph::dsp {
namespace {

constexpr double kRate = 22050;

// The level (RMS) of a sine at `hz` after `f`, once it has settled.
double level_through(Biquad f, double hz) {
  Sine s(hz, kRate);
  double sum = 0;
  for (int i = 0; i < 22050; ++i) {
    float y = f(s());
    // Skips the first half second, while the filter settles, and averages the other 11025 samples.
    if (i >= 11025) sum += static_cast<double>(y) * y;
  }
  return std::sqrt(sum / 11025);
}

TEST(Dsp, FiltersPassAndStopWhereTheySay) {
  const double full = 1 / std::sqrt(2.0);  // a unit sine's RMS
  struct Case {
    Biquad::Kind kind;
    double corner, hz;
    double lo, hi;  // the share of the level that gets through
  };
  using K = Biquad::Kind;
  // Ten times past its corner a second-order low-pass or high-pass lets through about 1/100. A
  // band-pass falls off more slowly, hence its looser limit of 0.2.
  for (const Case& c :
       {Case{K::lowpass, 500, 100, 0.95, 1.05}, Case{K::lowpass, 500, 5000, 0, 0.02},
        Case{K::highpass, 2000, 8000, 0.95, 1.05}, Case{K::highpass, 2000, 200, 0, 0.02},
        Case{K::bandpass, 1000, 1000, 0.95, 1.05}, Case{K::bandpass, 1000, 6000, 0, 0.2}}) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << c.corner << " " << c.hz);
    double share = level_through(Biquad(c.kind, c.corner, 0.707, kRate), c.hz) / full;
    EXPECT_GE(share, c.lo);
    EXPECT_LE(share, c.hi);
  }
}

TEST(Dsp, TheSineStaysOnTheWaveForSeconds) {
  Sine s(440, kRate);
  // Runs for ten seconds so that an error building up from sample to sample would show.
  for (int i = 0; i < 10 * 22050; ++i)
    ASSERT_NEAR(s(), std::sin(2 * std::numbers::pi * 440 * i / kRate), 1e-4) << i;
}

TEST(Dsp, AnEnvelopeRisesDecaysHoldsAndReleases) {
  Adsr env{0.1, 0.2, 0.5, 0.4};
  struct Case {
    double t, level;
  };
  // The note is held for 1 s. At 0.2 the decay from 1 to 0.5 is half done, giving 0.75; at 1.2
  // half the release is gone, giving 0.25.
  for (const Case& c : {Case{-1, 0}, Case{0.05, 0.5}, Case{0.1, 1}, Case{0.2, 0.75}, Case{0.3, 0.5},
                        Case{0.9, 0.5}, Case{1.2, 0.25}, Case{1.4, 0}, Case{5, 0}})
    EXPECT_NEAR(env.at(c.t, 1.0), c.level, 1e-5) << c.t;
  EXPECT_NEAR(env.at(0.25, 0.05), 0.5 * (1 - 0.2 / 0.4), 1e-5) << "let go while rising";
}

TEST(Dsp, ATrackLaysSoundsInAtTheirTimes) {
  Track t(1.0, 100);
  t.add(0.5, {1, 2}, 0.5f);
  t.add(0.99, {4, 4, 4});  // past the end: cut
  t.add(-1, {9});          // before the start: dropped
  EXPECT_EQ(t.size(), 100u);
  EXPECT_FLOAT_EQ(t.samples()[50], 0.5f);
  EXPECT_FLOAT_EQ(t.samples()[51], 1.0f);
  EXPECT_FLOAT_EQ(t.samples()[99], 4.0f);
  // Scales the peak of 4 to 0.5, a factor of 0.125 for the whole track.
  t.normalise(0.5f);
  EXPECT_FLOAT_EQ(t.samples()[99], 0.5f);
  EXPECT_FLOAT_EQ(t.samples()[51], 0.125f);
  Noise a(7), b(7);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a(), b()) << "the same seed, the same noise";
}

}  // namespace
}  // namespace ph::dsp
