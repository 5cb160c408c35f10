#include "game/flow/sequence.hpp"

#include "engine/anim/path_follower.hpp"
#include "engine/anim/tween.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "game/common/object_ops.hpp"

namespace game {

void SequenceScript::own_sound(bool on) {
  set_audio_enabled(&object(), on);
}

void SequenceScript::play_own_sound() {
  game::play_sound(&object());
}

ph::SceneObject* SequenceScript::named(std::string_view name) {
  ph::SceneObject* o = find(name);
  if (!o) ph::log_warn(type_name(), ": no active object \"", name, "\"");
  return o;
}

ph::SceneObject* SequenceScript::figure() {
  return named("OverpoweredGranny");
}

void SequenceScript::figure_tween(bool on) {
  ph::SceneObject* f = figure();
  if (auto* t = f ? f->get<ph::Tween>() : nullptr) t->set_enabled(on);
}

void SequenceScript::figure_turn(float degrees) {
  if (ph::SceneObject* f = figure()) f->rotate_y(degrees);
}

void SequenceScript::path(ph::SceneObject* o, bool on) {
  if (auto* p = o ? o->get<ph::PathFollower>() : nullptr) p->set_enabled(on);
}

void SequenceScript::plays(ph::SceneObject* o, std::string_view state) {
  play_animation(o, state);
}

void SequenceScript::sound(ph::SceneObject* o, bool on) {
  set_audio_enabled(o, on);
}

void SequenceScript::play_sound(ph::SceneObject* o) {
  game::play_sound(o);
}

void SequenceScript::animator(ph::SceneObject* o, bool on) {
  set_animator_enabled(o, on);
}

void SequenceScript::faces(ph::SceneObject* who, ph::SceneObject* target) {
  if (who && target) who->look_at(target->position());
}

void SequenceScript::show(ph::SceneObject* o, bool on) {
  set_active(o, on);
}

}  // namespace game
