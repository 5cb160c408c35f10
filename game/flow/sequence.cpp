/*
 * Loads a story once, then turns its actions into calls on scene objects. play_story() and tick()
 * both go through story(), so whichever comes first reads the file, and both pass their lists to
 * run() and perform(). perform() asks resolve() for the object each time, so objects are looked up
 * when an action happens and not when the story loads. check_story() stays apart from this: it
 * reads the file again and leaves story_ alone.
 */
#include "game/flow/sequence.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/anim/path_follower.hpp"
#include "engine/anim/tween.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/type_registry.hpp"
#include "game/common/object_ops.hpp"

namespace game {

namespace {
// Doors are leaves named "door0" that swing open on their "dooranim".
void open_door_near(ph::Scene& scene, ph::Vec3 at) {
  // The search keeps the closest door so far and shrinks the limit to its distance. With doors 1.2
  // and 0.8 metres away the second wins; one at exactly 1.5 is refused.
  ph::Animator* nearest = nullptr;
  float best = 1.5f;  // metres: a door further off is not the one meant
  for (const auto& o : scene.objects()) {
    if (o->name() != "door0" || !o->active_in_scene()) continue;
    ph::Vec3 d = o->position() - at;
    // Distance is measured on the floor plane; height is tested on its own below, so a door on
    // another storey straight above does not count as near.
    float distance = std::hypot(d.x, d.z);
    auto* animator = o->get<ph::Animator>();
    if (animator && distance < best && std::fabs(d.y) < 1.5f) {
      best = distance;
      nearest = animator;
    }
  }
  // A door whose last state is already dooranim is left alone, so a second action for it does not
  // start the swing again.
  if (nearest && nearest->last_state() != "dooranim") nearest->play("dooranim");
}
}  // namespace

using Verb = SequenceAction::Verb;

const Sequence& SequenceScript::story() {
  // Both branches below fill story_, so the file is read once per script.
  if (!story_) {
    std::string error;
    auto read = read_sequence(story_file(scene(), stage(), story_name()), error);
    if (read) {
      // The lists this script runs over its own fields; the skip button's
      // actions name another script's fields and are looked up when pressed.
      for (SequenceStep& step : read->steps) bind_fields(step.actions, type_name());
      bind_fields(read->hand_over, type_name());
      bind_fields(read->every_frame, type_name());
      story_ = std::make_shared<const Sequence>(std::move(*read));
    } else {
      ph::log_error(type_name(), ": ", error, " (the scene plays no steps)");
      // Storing an empty story also keeps tick() from reading and logging the bad file on every
      // frame.
      story_ = std::make_shared<const Sequence>();
    }
  }
  return *story_;
}

std::vector<std::string> SequenceScript::check_story() const {
  std::string error;
  auto s = read_sequence(story_file(scene(), stage(), story_name()), error);
  if (!s) return {error};
  std::vector<std::string> problems;
  auto add = [&](const std::vector<SequenceAction>& list) {
    for (auto& p : check_actions(*s, list, *this)) problems.push_back(std::move(p));
  };
  // skip_button is not checked here, since its names are fields of the button's class;
  // SkipScript::check_story() covers it.
  for (const SequenceStep& step : s->steps) add(step.actions);
  add(s->hand_over);
  add(s->every_frame);
  for (auto& p : check_key_moments(*s, *this)) problems.push_back(std::move(p));
  // A door an intro opened would stay open into play and change the stage.
  if (std::string_view(story_name()) == "intro")
    for (const SequenceStep& step : s->steps)
      for (const SequenceAction& a : step.actions)
        if (a.verb == SequenceAction::Verb::open_door)
          problems.push_back(s->file + ": " + a.where +
                             ": open_door: only an ending opens doors (play keeps what an intro "
                             "opened)");
  if (std::string_view(story_name()) != "intro" && !s->skip_button.empty())
    problems.push_back(s->file + ": skip_button: only an intro has a skip button");
  return problems;
}

// With two steps that wait 2 and 3 seconds, the first actions run at 0, the second at about 2, and
// finished() is called at about 5.
ph::Routine SequenceScript::play_story() {
  // The routine keeps its own hold on the steps it walks.
  story();
  std::shared_ptr<const Sequence> s = story_;
  for (const SequenceStep& step : s->steps) {
    run(step.actions, *this);
    co_await ph::wait_seconds(step.wait);
  }
  finished();
}

// Does not depend on how far the steps have come: the every-frame actions run before the first
// step and after the last for as long as the script ticks.
void SequenceScript::tick() {
  const Sequence& s = story();
  if (!s.every_frame.empty()) run(s.every_frame, *this);
}

void SequenceScript::run(const std::vector<SequenceAction>& actions,
                         const ph::Component& fields_of) {
  // Each action finds its object just before it acts, so it sees what earlier actions in the list
  // have changed.
  for (const SequenceAction& a : actions) perform(a, fields_of);
}

ph::SceneObject* SequenceScript::object_of(const SequenceObject& o) {
  return resolve(o, *this);
}

// May return null: a name that finds nothing or a bad field is logged, while a field that simply
// holds no object gives null without a warning.
ph::SceneObject* SequenceScript::resolve(const SequenceObject& o, const ph::Component& fields_of) {
  switch (o.kind) {
    case SequenceObject::Kind::self:
      return &fields_of.object();
    case SequenceObject::Kind::named: {
      ph::SceneObject* found = find(o.name);
      if (!found) ph::log_warn(type_name(), ": no active object \"", o.name, "\"");
      return found;
    }
    case SequenceObject::Kind::field: {
      // The bound pointer belongs to this script's type, so it is used only when the fields are
      // this script's own. A skip button's fields, and names that did not bind, take the slower
      // lookup by name, which also words the warning.
      if (o.field && &fields_of == this) return o.field->get_object(fields_of, std::nullopt);
      std::string error;
      ph::SceneObject* held = field_object(fields_of, o.name, error);
      if (!error.empty()) ph::log_warn(story().file, ": ", error);
      return held;
    }
  }
  return nullptr;
}

void SequenceScript::perform(const SequenceAction& a, const ph::Component& fields_of) {
  ph::SceneObject* o = resolve(a.object, fields_of);
  switch (a.verb) {
    case Verb::show:
    case Verb::hide:
      set_active(o, a.verb == Verb::show);
      break;
    case Verb::path_on:
    case Verb::path_off:
      // An object that is missing or has no PathFollower leaves the action without effect, and the
      // scene goes on; tweens below work the same way.
      if (auto* p = o ? o->get<ph::PathFollower>() : nullptr)
        p->set_enabled(a.verb == Verb::path_on);
      break;
    case Verb::tween_on:
    case Verb::tween_off:
      if (auto* t = o ? o->get<ph::Tween>() : nullptr) t->set_enabled(a.verb == Verb::tween_on);
      break;
    case Verb::sound_on:
    case Verb::sound_off:
      set_audio_enabled(o, a.verb == Verb::sound_on);
      break;
    case Verb::play_sound:
      play_sound(o);
      break;
    case Verb::animator_on:
    case Verb::animator_off:
      set_animator_enabled(o, a.verb == Verb::animator_on);
      break;
    case Verb::play:
      play_animation(o, a.state);
      break;
    case Verb::turn:
      if (o) o->rotate_y(a.degrees);
      break;
    case Verb::face:
      // Both objects must be found. The turn is towards where the target stands at this moment and
      // does not follow it afterwards.
      if (ph::SceneObject* target = resolve(a.towards, fields_of); o && target)
        o->look_at(target->position());
      break;
    case Verb::place:
      if (o) o->set_local_position(a.at);
      break;
    case Verb::open_door:
      open_door_near(scene(), a.at);
      break;
  }
}

}  // namespace game
