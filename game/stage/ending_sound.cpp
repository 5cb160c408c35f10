/*
 * Plays one clip, once, when the ending's figure first reacts. The clip and the optional pose are
 * looked up by the current scene's name in parallel lists. start() notes the figure's play count
 * and animator state, and tick() watches for a change from them, or for the named pose, then moves
 * the prank's source to the figure and plays it.
 */
#include "game/stage/ending_sound.hpp"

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
  t.field("poses", &EndingSound::poses);
}

const std::string& EndingSound::entry(const std::vector<std::string>& column) const {
  // Static because a reference to it is returned and must outlive the call.
  static const std::string none;
  for (std::size_t i = 0; i < scenes.size() && i < column.size(); ++i)
    if (scenes[i] == scene().name()) return column[i];
  return none;
}

const std::string& EndingSound::clip() const {
  return entry(clips);
}

const std::string& EndingSound::pose() const {
  return entry(poses);
}

void EndingSound::start() {
  if (!figure) return;
  // These starting values keep a cry or pose from before the ending from counting as the reaction.
  if (const auto* voice = figure->get<ph::AudioSource>()) voice_plays_ = voice->plays();
  if (const auto* anim = figure->get<ph::Animator>()) pose_ = anim->last_state();
  if (prank && !clip().empty()) prank->set_clip(clip());
}

void EndingSound::tick() {
  if (played_ || !figure || !prank || clip().empty()) return;
  const auto* voice = figure->get<ph::AudioSource>();
  const auto* anim = figure->get<ph::Animator>();
  const std::string& wanted = pose();
  bool go = false;
  if (!wanted.empty()) {
    // With a pose named, nothing else sets the sound off, not even a cry; without an animator it
    // never plays.
    go = anim && anim->last_state() == wanted;
  } else {
    bool cried = voice && voice->plays() != voice_plays_ && voice->is_playing();
    go = cried || (anim && anim->last_state() != pose_);
  }
  if (!go) return;
  played_ = true;
  // Moved before playing, so the sound starts from where the figure stands at this moment.
  prank->object().set_position(figure->position());
  prank->play();
}

}  // namespace game
