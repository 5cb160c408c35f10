/*
 * Carries out the effects of one mission step on the scene, the probe and the saved values. The
 * run method walks the effect list in order and turns each verb into a call on a small helper,
 * resolving objects through object just before they are used. Lookups report what is absent and
 * give null, and the helpers that take an object do nothing on null, so one gap costs one effect
 * and the rest of the step goes on. With a DryRun attached the same path is walked, but lookups
 * give null and the other helpers hold back their changes, leaving a list of problems.
 */
#include "game/stage/mission_step.hpp"

#include "engine/anim/animator.hpp"
#include "engine/anim/path_follower.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene_files/type_registry.hpp"
#include "engine/ui/image.hpp"
#include "engine/visual/mesh_renderer.hpp"
#include "game/stage/msgbox.hpp"
#include "game/stage/raycastescript.hpp"
#include "game/stage/uiscript.hpp"

namespace game {
namespace {

template <class T>
T* part(ph::SceneObject* o) {
  return o ? o->get<T>() : nullptr;
}

}  // namespace

// Both modes share the same prefix, for example "stage 3 step 2: ...". A dry run collects the line
// in its problems and logs nothing.
void MissionStep::missing(std::string_view what) {
  std::string where = "stage " + std::to_string(stage_) + " step " + std::to_string(step_);
  if (dry_) {
    dry_->problems.push_back(where + ": " + std::string(what));
    return;
  }
  ph::log_warn(where, ": ", what, "; that effect is skipped");
}

// A dry run accepts a name if the scene has at least one object so named or if an earlier rename
// recorded it in renamed_to. So a step that renames an object to "b" and then uses "b" passes,
// though the loaded scene has no "b". The null result keeps the calling helper from touching the
// scene.
ph::SceneObject* MissionStep::named(std::string_view name) {
  if (dry_) {
    bool later = false;
    for (const auto& n : dry_->renamed_to) later = later || n == name;
    if (r.scene().count_named(name) == 0 && !later)
      missing("needs an object named \"" + std::string(name) + "\", which the scene lacks");
    return nullptr;
  }
  ph::SceneObject* o = r.scene().find(name);
  if (!o) missing("no active object \"" + std::string(name) + "\"");
  return o;
}

// An unset field is reported in both modes, but a dry run withholds even a set one, so the verb
// that asked for it changes nothing.
ph::SceneObject* MissionStep::field(ph::SceneObject* value, std::string_view field_name) {
  if (!value) missing("the probe's field " + std::string(field_name) + " is not set");
  return dry_ ? nullptr : value;
}

// An empty field is no problem in a dry run, because the probe fills it only during play; a live
// run reports it like other fields.
ph::SceneObject* MissionStep::picked(ph::SceneObject* value, std::string_view field_name) {
  if (dry_) return nullptr;
  return field(value, field_name);
}

// The caller has already called the probe's function to get this routine; a dry run drops it
// without starting it.
void MissionStep::routine(ph::Routine routine) {
  if (!dry_) r.start_routine(std::move(routine));
}

// The new name is noted even though the object is null in a dry run, since named relies on that
// note for later effects.
void MissionStep::rename(ph::SceneObject* o, std::string_view name) {
  if (dry_) dry_->renamed_to.emplace_back(name);
  if (o) o->set_name(std::string(name));
}

// The button is reached directly and not through field, so this needs its own dry branch to report
// a gap without hiding the button.
void MissionStep::hide_button() {
  if (dry_) {
    if (!r.ui || !r.ui->trapbtn) missing("there is no action button (ui.trapbtn)");
    return;
  }
  ph::SceneObject* button = r.ui ? r.ui->trapbtn : nullptr;
  if (!button) {
    missing("there is no action button (ui.trapbtn)");
    return;
  }
  button->set_active(false);
}

// The box is checked before the mode, so both a live and a dry run report its absence.
void MissionStep::text(std::string_view t) {
  if (!r.type) {
    missing("there is no objective text box (type)");
    return;
  }
  if (!dry_) r.type->fullText = std::string(t);
}

// Quiet when the box is absent; within say, text has already reported it.
void MissionStep::start_reveal() {
  if (r.type && !dry_) r.reveal();
}

// The text is written first so that the reveal starts on the new words and not on the previous
// objective.
void MissionStep::say(std::string_view t) {
  text(t);
  start_reveal();
}

void MissionStep::put(std::string_view code) {
  if (!dry_) r.put(code);
}
void MissionStep::take(std::string_view code) {
  if (!dry_) r.take(code);
}
void MissionStep::hold(bool raycastescript::*flag) {
  if (!dry_) r.*flag = true;
}

void MissionStep::open_exit() {
  box_collider(named("finishpoint"), true);
}

void MissionStep::marker(bool on) {
  activate(field(r.particle2, "particle2"), on);
}

void MissionStep::activate(ph::SceneObject* o, bool on) {
  if (o) o->set_active(on);
}

// Generates one on/off method per component type. A null object returns quietly because the lookup
// has already reported it; an object without the component gets its own report. Objects from a dry
// lookup are null, so a dry run stops before the component test.
#define SWITCH_PART(method, Type, what)                   \
  void MissionStep::method(ph::SceneObject* o, bool on) { \
    if (!o) return;                                       \
    if (auto* c = part<Type>(o)) {                        \
      c->set_enabled(on);                                 \
    } else {                                              \
      missing("\"" + o->name() + "\" has no " what);      \
    }                                                     \
  }

SWITCH_PART(image, ph::Image, "image")
SWITCH_PART(renderer, ph::MeshRenderer, "mesh renderer")
SWITCH_PART(animator, ph::Animator, "animator")
SWITCH_PART(box_collider, ph::BoxCollider, "box collider")
SWITCH_PART(sound, ph::AudioSource, "audio source")
SWITCH_PART(path_follower, ph::PathFollower, "path follower")
#undef SWITCH_PART

void MissionStep::play_sound(ph::SceneObject* o) {
  if (!o) return;
  if (auto* s = part<ph::AudioSource>(o))
    s->play();
  else
    missing("\"" + o->name() + "\" has no audio source");
}

void MissionStep::play_state(ph::SceneObject* o, std::string_view state) {
  if (!o) return;
  if (auto* a = part<ph::Animator>(o))
    a->play(state);
  else
    missing("\"" + o->name() + "\" has no animator");
}

void MissionStep::retag(ph::SceneObject* o, std::string_view tag) {
  if (o) o->set_tag(std::string(tag));
}

void MissionStep::gravity(ph::SceneObject* o, bool on) {
  if (!o) return;
  if (auto* body = part<ph::Rigidbody>(o))
    body->set_use_gravity(on);
  else
    missing("\"" + o->name() + "\" has no physics body");
}

// Both ends are needed; if either is null, nothing moves.
void MissionStep::move_to(ph::SceneObject* what, ph::SceneObject* where) {
  if (what && where) what->set_position(where->position());
}

int MissionStep::read(std::string_view key) {
  // A dry run goes each way of the step in turn, whatever the store holds.
  return dry_ ? dry_->pil_and_game : r.engine().store().get_int(key);
}
void MissionStep::write(std::string_view key, int value) {
  // The store is the player's save: a scene check must leave it as it was.
  if (!dry_) r.engine().store().set_int(key, value);
}

// A named reference goes to the scene search. Otherwise the probe's field is read and, when sub is
// given, the component called holder is fetched from that object and its sub field read. A break
// at any link ends as null and is reported once under ref.label().
ph::SceneObject* MissionStep::object(const ObjectRef& ref) {
  if (ref.kind == ObjectRef::Kind::named) return named(ref.name);
  const ph::FieldInfo* f = ref.field;
  ph::SceneObject* value = f && f->get_object ? f->get_object(r, std::nullopt) : nullptr;
  if (!ref.sub.empty()) {
    ph::Component* holder = value ? value->get(ref.holder) : nullptr;
    const ph::FieldInfo* sub = ref.sub_field;
    value = holder && sub && sub->get_object ? sub->get_object(*holder, std::nullopt) : nullptr;
  }
  return ref.picked ? picked(value, ref.label()) : field(value, ref.label());
}

// Each object is looked up when its effect runs, not beforehand, so an effect can rely on a rename
// made earlier in the list.
void MissionStep::run(const std::vector<Effect>& effects) {
  using V = Effect::Verb;
  for (const Effect& e : effects) {
    switch (e.verb) {
      case V::hide_button:
        hide_button();
        break;
      case V::say:
        say(e.text);
        break;
      case V::text:
        text(e.text);
        break;
      case V::reveal:
        start_reveal();
        break;
      case V::put:
        put(e.text);
        break;
      case V::take:
        take(e.text);
        break;
      case V::hold:
        hold(e.flag);
        break;
      case V::open_exit:
        open_exit();
        break;
      case V::marker:
        marker(e.on);
        break;
      case V::activate:
        activate(object(e.object), e.on);
        break;
      case V::image:
        image(object(e.object), e.on);
        break;
      case V::renderer:
        renderer(object(e.object), e.on);
        break;
      case V::animator:
        animator(object(e.object), e.on);
        break;
      case V::box_collider:
        box_collider(object(e.object), e.on);
        break;
      case V::sound:
        sound(object(e.object), e.on);
        break;
      case V::path_follower:
        path_follower(object(e.object), e.on);
        break;
      case V::gravity:
        gravity(object(e.object), e.on);
        break;
      case V::play_sound:
        play_sound(object(e.object));
        break;
      case V::play_state:
        play_state(object(e.object), e.text);
        break;
      case V::retag:
        retag(object(e.object), e.text);
        break;
      case V::move_to: {
        // Resolved in its own statement because C++ leaves the order of argument evaluation open;
        // this way a report about the moved object comes before one about its destination.
        ph::SceneObject* what = object(e.object);
        move_to(what, object(e.other));
        break;
      }
      case V::write:
        write(e.text, e.value);
        break;
      case V::routine:
        routine((r.*e.routine)());
        break;
      case V::rename:
        rename(object(e.object), e.text);
        break;
      case V::when:
        // The nested list runs through the same MissionStep, so its reports keep the stage and
        // step. In a dry run read gives pil_and_game, so a branch asking for 1 is skipped on the
        // pass with 0 and walked on the pass with 1.
        if (read(e.text) == e.value) run(e.then);
        break;
    }
  }
}

}  // namespace game
