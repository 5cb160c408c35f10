#include "game/stage/ending_sound.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/type_builder.hpp"

namespace game {

PH_DESCRIBE_TYPE(EndingSound) {
  t.field("figure", &EndingSound::figure);
  t.field("prank", &EndingSound::prank);
  t.field("scenes", &EndingSound::scenes);
  t.field("clips", &EndingSound::clips);
}

const std::string& EndingSound::clip() const {
  static const std::string none;
  std::size_t n = std::min(scenes.size(), clips.size());
  for (std::size_t i = 0; i < n; ++i)
    if (scenes[i] == scene().name()) return clips[i];
  return none;
}

void EndingSound::start() {
  if (!figure) return;
  if (const auto* voice = figure->get<ph::AudioSource>()) voice_plays_ = voice->plays();
  if (const auto* anim = figure->get<ph::Animator>()) pose_ = anim->last_state();
  if (prank && !clip().empty()) prank->set_clip(clip());
}

void EndingSound::tick() {
  if (played_ || !figure || !prank || clip().empty()) return;
  const auto* voice = figure->get<ph::AudioSource>();
  const auto* anim = figure->get<ph::Animator>();
  bool cried = voice && voice->plays() != voice_plays_ && voice->is_playing();
  bool posed = anim && anim->last_state() != pose_;
  if (!cried && !posed) return;
  played_ = true;
  prank->object().set_position(figure->position());
  prank->play();
}

}  // namespace game
