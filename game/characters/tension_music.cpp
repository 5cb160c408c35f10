/*
 * Each tick turns the teacher's mode into two target shares, moves the stored shares towards them
 * at a limited speed, and writes them to the tense and chase sources. The stored shares carry over
 * between ticks, so a change of mode moves only the target.
 */
#include "game/characters/tension_music.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "game/characters/teacher_ai.hpp"

namespace ph {

PH_DESCRIBE_TYPE(TensionMusic) {
  t.field("teacher", &TensionMusic::teacher);
  t.field("base", &TensionMusic::base);
  t.field("tense", &TensionMusic::tense);
  t.field("chase", &TensionMusic::chase);
  t.field("rise", &TensionMusic::rise);
  t.field("fall", &TensionMusic::fall);
}

TensionMusic::Levels TensionMusic::wanted() const {
  // Zero targets make the layers fade out at the fall rate instead of cutting off.
  if (!teacher || !teacher->object().active_in_scene() || teacher->frozen()) return {};
  switch (teacher->mode()) {
    case TeacherAI::Mode::patrol:
      return {};
    case TeacherAI::Mode::suspicious:
      // Starts at 0.35 so that suspicion is heard at once; awareness 0.5 gives 0.35 + 0.325 =
      // 0.675.
      return {0.35f + 0.65f * teacher->awareness(), 0};
    case TeacherAI::Mode::search:
      return {0.9f, 0.3f};
    case TeacherAI::Mode::chase:
    case TeacherAI::Mode::attack:
      return {0.5f, 1};
  }
  return {};
}

void TensionMusic::tick() {
  float dt = static_cast<float>(time().unscaled_delta_time());
  Levels want = wanted();
  auto glide = [&](float now, float to) {
    // The min and max stop a step at its target: with rise 1.5, a 0.1 s tick adds at most 0.15.
    return now < to ? std::min(to, now + rise * dt) : std::max(to, now - fall * dt);
  };
  levels_.tense = glide(levels_.tense, want.tense);
  levels_.chase = glide(levels_.chase, want.chase);
  // A share of one plays a layer as loud as the calm one.
  float level = base ? base->volume : 1.0f;
  if (tense) tense->set_volume(levels_.tense * level);
  if (chase) chase->set_volume(levels_.chase * level);
}

}  // namespace ph
