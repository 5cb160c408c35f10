/*
 * Records the poses of the player's eye and the teacher while play goes on, and plays them back on
 * request. Each tick does one of two things: it moves a running replay on, or it keeps a new frame
 * until the capture has happened. Because nothing is recorded during playback, the frames stay put
 * while shown_ indexes them. They are not cleared at the end, so the replay can be run again.
 */
#include "game/stage/capture_replay.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "game/common/object_ops.hpp"
#include "game/stage/gameover.hpp"

namespace game {

PH_DESCRIBE_TYPE(capturereplay) {
  t.field("eye", &capturereplay::eye);
  t.field("teacher", &capturereplay::teacher);
  t.field("capture", &capturereplay::capture);
  t.field("endpanel", &capturereplay::endpanel);
  t.field("bg", &capturereplay::bg);
  t.field("view", &capturereplay::view);
  t.field("replaycam", &capturereplay::replaycam);
  t.field("replaybody", &capturereplay::replaybody);
  t.op("replay", &capturereplay::replay);
}

double capturereplay::seconds_kept() const {
  return frames_.empty() ? 0 : frames_.back().at - frames_.front().at;
}

void capturereplay::tick() {
  if (playing_) {
    // Real time: a replay plays at the pace it was lived whatever the scale.
    played_ += time().unscaled_delta_time();
    // Frames carry the time they were lived, so playback starts from the first one's: first frame
    // at 12.0 and 0.5 seconds played shows the last frame at or before 12.5. Several frames may be
    // skipped in one tick.
    double at = frames_.front().at + played_;
    while (shown_ + 1 < frames_.size() && frames_[shown_ + 1].at <= at) ++shown_;
    if (at > frames_.back().at) {
      finish();
      return;
    }
    show(frames_[shown_]);
    return;
  }
  if (!capture || !capture->caught()) keep();
}

void capturereplay::keep() {
  // Only while both are there to be seen: before her patrol starts nothing
  // is worth keeping.
  if (!eye || !teacher || !teacher->active_in_scene()) return;
  Frame f;
  f.at = time().time();
  f.eye_at = eye->position();
  f.eye_turn = eye->rotation();
  f.her_at = teacher->position();
  f.her_turn = teacher->rotation();
  if (!frames_.empty() && f.at <= frames_.back().at) return;  // a paused frame adds nothing
  // The loop after this drops what is older than kKept: a new frame at 25 removes those before 15.
  frames_.push_back(f);
  while (frames_.size() > 1 && frames_.front().at < f.at - kKept) frames_.pop_front();
}

void capturereplay::show(const Frame& f) {
  if (replaycam) {
    replaycam->set_position(f.eye_at);
    replaycam->set_rotation(f.eye_turn);
  }
  if (replaybody) {
    replaybody->set_position(f.her_at);
    replaybody->set_rotation(f.her_turn);
  }
}

void capturereplay::replay() {
  // A press during a replay is ignored, and with no frames there is nothing to show, so the panel
  // stays up.
  if (playing_ || frames_.empty()) return;
  playing_ = true;
  played_ = 0;
  shown_ = 0;
  set_active(endpanel, false);
  set_active(bg, false);
  set_active(view, true);
  show(frames_.front());
}

void capturereplay::finish() {
  playing_ = false;
  set_active(view, false);
  set_active(endpanel, true);
  set_active(bg, true);
}

}  // namespace game
