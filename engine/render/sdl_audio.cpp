/*
 * Keeps an SDL output device fed from the game loop. The constructor opens it and builds a mixer
 * for the rate and channel count the device really got; each pump then measures what is still
 * queued and mixes only the shortfall. A failed start leaves the device at 0 and the mixer null,
 * and the other methods test for that.
 */
#include "engine/render/sdl_audio.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/mixer.hpp"
#include "engine/core/log.hpp"

namespace ph::render {
namespace {

// The queue is kept between these many seconds ahead: two frames, but
// enough to ride out a late frame and not so much that sounds lag.
constexpr double kMinAhead = 0.035;
constexpr double kMaxAhead = 0.1;

}  // namespace

SdlAudio::SdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_warn("audio: no sound (", SDL_GetError(), "); playing silent");
    return;
  }
  // Set before the device is tried, so the destructor shuts the subsystem down even if no device
  // opens.
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = nullptr;  // queued from the main thread
  SDL_AudioSpec have{};
  // Rate and channels may come back changed, so the mixer is built from `have`; the sample format
  // may not, so SDL converts if need be and pump can queue floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) {
    log_warn("audio: no sound device (", SDL_GetError(), "); playing silent");
    return;
  }
  mixer_ = std::make_unique<Mixer>(have.freq, have.channels);
  log_info("audio: ", have.freq, " Hz, ", static_cast<int>(have.channels), " channels");
  // SDL opens a device paused; nothing plays until this call.
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::rate() const {
  return mixer_ ? mixer_->rate() : 0;
}

int SdlAudio::channels() const {
  return mixer_ ? mixer_->channels() : 0;
}

void SdlAudio::pump(const Scene* scene, double frame_dt) {
  if (device_ == 0 || !mixer_) return;
  auto channels = static_cast<std::size_t>(mixer_->channels());
  std::size_t frame_bytes = sizeof(float) * channels;
  // At 60 frames a second, 2 * 0.0167 is raised to 0.035 s, about 1680 sample frames at 48000 Hz;
  // with 1000 queued, about 680 are mixed, 1360 floats in stereo.
  double ahead = std::clamp(2 * frame_dt, kMinAhead, kMaxAhead);
  auto wanted = static_cast<std::size_t>(ahead * mixer_->rate());
  std::size_t queued = SDL_GetQueuedAudioSize(device_) / frame_bytes;
  if (queued >= wanted) return;
  buffer_.resize((wanted - queued) * channels);
  mixer_->mix(scene, std::span<float>(buffer_));
  auto bytes = static_cast<Uint32>(buffer_.size() * sizeof(float));
  // The flag limits the warning to the first failure; later pumps still try to queue.
  if (SDL_QueueAudio(device_, buffer_.data(), bytes) != 0 && !queue_failed_) {
    queue_failed_ = true;
    log_warn("audio: cannot queue sound (", SDL_GetError(), ")");
  }
}

}  // namespace ph::render
