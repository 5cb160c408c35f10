/*
 * Listens for the teacher's steps or voice while she is near but out of view, and places a mark on
 * the screen's edge towards her. A tick that hears her stores a bearing and a time, and the mark
 * then stays at that bearing until the hold runs out.
 */
#include "game/characters/sound_cue.hpp"

#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/characters/teacher_ai.hpp"

namespace ph {

PH_DESCRIBE_TYPE(SoundCue) {
  t.field("teacher", &SoundCue::teacher);
  t.field("eye", &SoundCue::eye);
  t.field("steps", &SoundCue::steps);
  t.field("voice", &SoundCue::voice);
  t.field("mark", &SoundCue::mark);
  t.field("image", &SoundCue::image);
  t.field("heard_within", &SoundCue::heard_within);
  t.field("hold", &SoundCue::hold);
  t.field("edge", &SoundCue::edge);
}

void SoundCue::tick() {
  double now = time().unscaled_time();
  bool there = teacher && eye && teacher->object().active_in_scene() && eye->enabled() &&
               eye->object().active_in_scene();
  if (there) {
    Vec3 her = teacher->object().position() + Vec3{0, 1.6f, 0};
    Vec3 from = eye->object().position();
    Vec3 to = her - from;
    bool sounding = (steps && steps->is_playing()) || (voice && voice->is_playing());
    float d = std::sqrt(to.x * to.x + to.z * to.z);
    if (sounding && d < heard_within && d > 0.1f && !eye->in_view(her)) {
      // Her bearing against the view's, both taken flat.
      Vec3 fwd = eye->object().forward();
      float view = std::atan2(fwd.x, fwd.z);
      float at = std::atan2(to.x, to.z);
      // The difference can pass half a turn: a view at 170 and her at -170 give -340, which wraps
      // to 20, slightly to the right.
      float rel = (at - view) * kRadToDeg;
      while (rel > 180) rel -= 360;
      while (rel < -180) rel += 360;
      bearing_ = rel;
      heard_at_ = now;
    }
  }
  // heard_at_ starts far in the past, so nothing shows before a first sound.
  showing_ = there && now - heard_at_ < hold;
  if (image) image->set_enabled(showing_);
  if (mark && showing_) {
    // Ahead is the top edge, behind the bottom, right the right.
    float r = bearing_ / kRadToDeg;
    // With edge at 0.88, a bearing of 90 gives an anchor of 0.94, 0.5.
    mark->anchor = {0.5f + 0.5f * edge * std::sin(r), 0.5f + 0.5f * edge * std::cos(r)};
  }
}

}  // namespace ph
