/*
 * Records a run's sound by mixing as many audio frames as the game clock has moved since the
 * recording began, then writing them all as one WAV file. open() claims the output file and hangs
 * on_frame() on the engine's render hook, and on_frame() appends mixed samples to memory. finish()
 * removes the hook and writes header and samples; the destructor does this if finish() was not
 * called. The engine must outlive the recording, whose destructor still uses it.
 */
#include "app/audio_recording.hpp"

#include <cmath>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/visibility.hpp"
#include "game/state/settings.hpp"

namespace ph::app {
namespace {

void put16(std::vector<char>& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
}
void put32(std::vector<char>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}
void tag(std::vector<char>& out, const char* four) {
  out.insert(out.end(), four, four + 4);
}

}  // namespace

BusGains bus_gains(const game::Settings& s) {
  return {static_cast<float>(s.master) / 100.0f, static_cast<float>(s.music) / 100.0f,
          static_cast<float>(s.effects) / 100.0f};
}

std::vector<char> AudioRecording::wav(const std::vector<std::int16_t>& samples, int rate,
                                      int channels) {
  auto data = static_cast<std::uint32_t>(samples.size() * 2);
  auto ch = static_cast<std::uint32_t>(channels);
  auto hz = static_cast<std::uint32_t>(rate);
  std::vector<char> out;
  out.reserve(44 + data);
  tag(out, "RIFF");
  // Counts the bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the data chunk's
  // header, then the samples.
  put32(out, 36 + data);
  tag(out, "WAVE");
  tag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // plain PCM
  put16(out, ch);
  put32(out, hz);
  put32(out, hz * ch * 2);  // bytes a second
  put16(out, ch * 2);       // bytes a frame
  put16(out, 16);
  tag(out, "data");
  put32(out, data);
  for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

std::unique_ptr<AudioRecording> AudioRecording::open(const std::string& file, Engine& engine,
                                                     std::optional<double> seconds,
                                                     std::string& error) {
  // Opened up front, so a bad path is reported before the run rather than after it. The samples
  // reach it in finish().
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write the sound recording \"" + file + "\"";
    return nullptr;
  }
  return std::unique_ptr<AudioRecording>(new AudioRecording(std::move(out), engine, seconds));
}

AudioRecording::AudioRecording(std::ofstream out, Engine& engine, std::optional<double> seconds)
    : out_(std::move(out)),
      engine_(engine),
      mixer_(kRate, kChannels),
      start_(engine.time().unscaled_time()),
      max_frames_(seconds ? static_cast<std::uint64_t>(std::llround(*seconds * kRate))
                          : std::numeric_limits<std::uint64_t>::max()) {
  // Drawn between a frame's updates and its end, as the window mixes after
  // each frame.
  engine_.set_render_hook([this] { on_frame(); });
  mixer_.set_wall_test(walls_between);
}

AudioRecording::~AudioRecording() {
  engine_.set_render_hook(nullptr);
  std::string ignored;
  if (!finished_) finish(ignored);
}

void AudioRecording::on_frame() {
  double elapsed = engine_.time().unscaled_time() - start_;
  // The total is worked out from the start each time, so rounding does not pile up: 0.25 s gives
  // 5512 frames and 0.5 s gives 11025, leaving 5513 to mix. The clamp at zero keeps a negative
  // value out of the unsigned cast.
  auto due = static_cast<std::uint64_t>(std::max(0.0, std::floor(elapsed * kRate)));
  due = std::min(due, max_frames_);
  if (due <= frames_) return;
  mixer_.set_gains(bus_gains(game::read_settings(engine_.store())));
  buffer_.resize(static_cast<std::size_t>(due - frames_) * kChannels);
  mixer_.mix(engine_.scene(), std::span<std::int16_t>(buffer_));
  samples_.insert(samples_.end(), buffer_.begin(), buffer_.end());
  frames_ = due;
}

bool AudioRecording::finish(std::string& error) {
  if (finished_) return true;
  // Set before the write, so the destructor does not try again after a failure.
  finished_ = true;
  engine_.set_render_hook(nullptr);
  std::vector<char> bytes = wav(samples_, kRate, kChannels);
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the test below sees a late write failure too.
  out_.close();
  if (!out_) {
    error = "cannot write the sound recording";
    return false;
  }
  log_info("audio: recorded ", seconds(), " s");
  return true;
}

}  // namespace ph::app
