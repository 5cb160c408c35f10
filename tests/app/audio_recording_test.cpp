// --record-audio: a headless run's sound in a WAV file, as long as the run
// (or --seconds), 16-bit stereo, and not silent.
#include "app/audio_recording.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace ph::app {
namespace {

// Reads a little-endian number by going from the last byte to the first. The bytes 0x2C 0x01 give
// 1, then 1 * 256 + 44 = 300. The unsigned cast keeps a byte above 127 from spreading its sign
// over the higher bits.
std::uint32_t le(const std::vector<char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

TEST(AudioRecording, TheHeaderDescribesTheSamples) {
  std::vector<char> w = AudioRecording::wav({1, -2, 300, -32768}, 22050, 2);
  // Four 16-bit samples take 8 bytes after the 44-byte header.
  ASSERT_EQ(w.size(), 44u + 8u);
  EXPECT_EQ(std::string(w.data(), 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes, so 52 - 8 = 44.
  EXPECT_EQ(le(w, 4, 4), 36u + 8u);
  EXPECT_EQ(std::string(w.data() + 8, 8), "WAVEfmt ");
  EXPECT_EQ(le(w, 20, 2), 1u);  // PCM
  EXPECT_EQ(le(w, 22, 2), 2u);
  EXPECT_EQ(le(w, 24, 4), 22050u);
  // Bytes per second are the rate times 2 channels times 2 bytes, here 88200.
  EXPECT_EQ(le(w, 28, 4), 22050u * 4);
  EXPECT_EQ(le(w, 32, 2), 4u);
  EXPECT_EQ(le(w, 34, 2), 16u);
  EXPECT_EQ(std::string(w.data() + 36, 4), "data");
  EXPECT_EQ(le(w, 40, 4), 8u);
  // The third sample starts at 44 + 2 * 2 = 48. The cast brings back the sign, which matters for
  // the lowest value, checked next.
  EXPECT_EQ(static_cast<std::int16_t>(le(w, 48, 2)), 300);
  EXPECT_EQ(static_cast<std::int16_t>(le(w, 50, 2)), -32768);
}

// Stage 1's objective panel types its text with clicks over the music; the
// scenario runs longer than --seconds, which ends the recording.
TEST(AudioRecording, AHeadlessRunIsRecordedForItsSeconds) {
  test::TempDir dir;
  auto scenario = dir.write("s.txt", "scene scene1\nrun 4\n");
  auto wav = dir.path() / "out.wav";
  auto r = test::run_prankhouse({"--headless", "--scenario", scenario.string(), "--record-audio",
                                 wav.string(), "--seconds", "3"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::ifstream in(wav, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(b.size(), 44u);
  EXPECT_EQ(le(b, 22, 2), 2u);
  EXPECT_EQ(le(b, 24, 4), static_cast<std::uint32_t>(AudioRecording::kRate));
  // A stereo frame of two 16-bit samples takes 4 bytes.
  std::uint32_t frames = le(b, 40, 4) / 4;
  EXPECT_NEAR(static_cast<double>(frames), 3.0 * AudioRecording::kRate, 2);
  // The header's count must match the real file size before the loop and the average rely on it.
  ASSERT_EQ(b.size(), 44u + frames * 4u);
  double sum = 0;
  for (std::size_t i = 44; i + 1 < b.size(); i += 2) {
    double v = static_cast<std::int16_t>(le(b, i, 2)) / 32768.0;
    sum += v * v;
  }
  // The root mean square over both channels must pass 0.005 of full scale, about 164 of 32768,
  // which a silent file cannot.
  EXPECT_GT(std::sqrt(sum / (frames * 2.0)), 0.005);

  // The directory does not exist, so the file cannot be opened, and the run must say so and exit
  // with 1.
  auto bad = test::run_prankhouse(
      {"--headless", "--record-audio", (dir.path() / "no/such/dir/x.wav").string()});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("cannot write the sound recording"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace ph::app
