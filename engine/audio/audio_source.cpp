/*
 * Keeps the play state of a clip by the clock alone and outputs no sound itself. on_attach() looks
 * the clip up, play() stamps the unscaled time, and is_playing() and position() are worked out
 * from that stamp when asked.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/clip_library.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/type_builder.hpp"

namespace ph {

PH_DESCRIBE_TYPE(AudioSource) {
  t.field("clip", &AudioSource::clip);
  t.field("volume", &AudioSource::volume);
  t.field("play_on_enable", &AudioSource::play_on_enable);
  t.field("loop", &AudioSource::loop);
  t.field("follow", &AudioSource::follow);
}

Vec3 AudioSource::heard_at() const {
  return follow ? follow->position() : object().position();
}

double AudioSource::now() const {
  return engine().time().unscaled_time();
}

void AudioSource::on_attach() {
  resolved_ = ClipLibrary::instance().find(clip);
  if (!resolved_ && !clip.empty())
    log_warn("audio: \"", object().path(), "\" wants unknown clip \"", clip, "\"");
  volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::on_enable() {
  if (play_on_enable) play();
}

void AudioSource::on_disable() {
  playing_ = false;
}

void AudioSource::play() {
  if (!live()) return;  // a switched-off source stays silent
  playing_ = true;
  started_at_ = now();
  ++plays_;
}

void AudioSource::stop() {
  playing_ = false;
}

// playing_ stays set after a clip runs out; the clock decides. A 2 s clip started at 10 stops
// counting at 12. An unresolved clip has length 0, so it never counts unless looping.
bool AudioSource::is_playing() const {
  if (!playing_ || !live()) return false;
  if (loop) return true;
  double length = resolved_ ? resolved_->length : 0;
  return now() - started_at_ < length;
}

void AudioSource::set_volume(float v) {
  volume = std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::set_clip(std::string name) {
  // The same name again costs no lookup and repeats no warning.
  if (name == clip) return;
  clip = std::move(name);
  resolved_ = ClipLibrary::instance().find(clip);
  if (!resolved_ && !clip.empty())
    log_warn("audio: \"", object().path(), "\" wants unknown clip \"", clip, "\"");
}

double AudioSource::position() const {
  double length = resolved_ ? resolved_->length : 0;
  double t = now() - started_at_;
  // 5 s into a looping 2 s clip gives 1; without loop the time runs on past the end.
  return loop && length > 0 ? std::fmod(t, length) : t;
}

}  // namespace ph
