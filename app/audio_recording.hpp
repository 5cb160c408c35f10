#pragma once
// --record-audio: the sound of a headless run, mixed by the same mixer the
// window's sound device uses, frame by frame as the game's clock moves,
// and written as a WAV file (16-bit stereo at kRate) when the run ends.
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/mixer.hpp"

namespace game {
struct Settings;
}

namespace ph {
class Engine;
}

namespace ph::app {

// The settings' volumes (0 to 100) as the mixer's gains.
BusGains bus_gains(const game::Settings& s);

class AudioRecording {
 public:
  // The clips' own rate: a higher one would hold nothing more.
  static constexpr int kRate = 22050;
  static constexpr int kChannels = 2;

  // Null with `error` set when `file` cannot be written. With `seconds`, the
  // recording stops there even if the run goes on.
  static std::unique_ptr<AudioRecording> open(const std::string& file, Engine& engine,
                                              std::optional<double> seconds, std::string& error);
  AudioRecording(const AudioRecording&) = delete;
  AudioRecording& operator=(const AudioRecording&) = delete;
  ~AudioRecording();

  // Writes the file; false with `error` set if that fails.
  bool finish(std::string& error);
  double seconds() const { return static_cast<double>(frames_) / kRate; }

  // The WAV bytes (RIFF header and data) for interleaved 16-bit samples.
  static std::vector<char> wav(const std::vector<std::int16_t>& samples, int rate, int channels);

 private:
  AudioRecording(std::ofstream out, Engine& engine, std::optional<double> seconds);
  void on_frame();

  std::ofstream out_;
  Engine& engine_;
  Mixer mixer_;
  double start_;
  std::uint64_t frames_ = 0;
  std::uint64_t max_frames_;
  std::vector<std::int16_t> samples_;
  std::vector<std::int16_t> buffer_;
  bool finished_ = false;
};

}  // namespace ph::app
