// Scenario commands that look inside the game and poke it: script and
// component fields, operations called directly, what objects show and where
// they stand, what the log said, and presses that do not run a frame.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/field_text.hpp"
#include "app/number_words.hpp"
#include "app/scenario_runner.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/ad_services.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/visibility.hpp"
#include "engine/scene_files/scene_refs.hpp"
#include "engine/scene_files/type_registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/visual/particle_system.hpp"

namespace ph::app {
namespace {

using Args = ScenarioRunner::Args;
using Failure = ScenarioRunner::Failure;

// "Type.member" split in two; false when either half is missing.
bool split_member(const std::string& text, std::string& type, std::string& member) {
  // The first dot splits the text, so "A.b.c" gives type "A" and member "b.c". On false, neither
  // output has been touched.
  auto dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) return false;
  type = text.substr(0, dot);
  member = text.substr(dot + 1);
  return true;
}

// The registered field named by "Type.field"; fails the command otherwise.
const FieldInfo* named_field(const std::string& command, const Word& word, std::string& type,
                             std::optional<Failure>& fail) {
  // The type half goes back to the caller through `type`, which field_owner then needs to find the
  // component. It may be filled even when the lookup fails.
  std::string name;
  if (!split_member(word.text, type, name)) {
    fail = Failure{command + " wants Type.field, not \"" + word.text + "\""};
    return nullptr;
  }
  const TypeInfo* info = TypeRegistry::instance().find(type);
  if (!info) {
    fail = Failure{command + ": unknown type \"" + type + "\""};
    return nullptr;
  }
  const FieldInfo* f = info->field(name);
  // An unknown field sets the failure and also returns null, so callers can test either one.
  if (!f)
    fail = Failure{command + ": " + type + " has no field \"" + name +
                   "\" (fields: " + info->field_names() + ")"};
  return f;
}

// The component of that type on the designated object; null (no failure)
// when there is no such object.
Component* field_owner(ScenarioRunner& r, const std::string& command, const Word& des,
                       const std::string& type, std::optional<Failure>& fail) {
  // Null has two meanings: with `fail` set, the designator was bad or the object lacks the
  // component; without it, there is simply no such object. The callers settle the second case
  // differently.
  SceneObject* o = r.object(des, fail);
  if (!o) return nullptr;
  Component* c = o->get(type);
  if (!c) fail = Failure{command + ": \"" + des.text + "\" has no " + type};
  return c;
}

// The field name and its getter are checked before the object is looked up, so a misspelt field
// fails even when the object is absent. An absent object alone gives none.
QueryValue field(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  std::string type;
  const FieldInfo* f = named_field("field", a[1], type, fail);
  if (!f) return QueryValue::none();
  if (!f->get) {
    fail = Failure{"field: " + a[1].text + " cannot be shown"};
    return QueryValue::none();
  }
  Component* c = field_owner(r, "field", a[0], type, fail);
  if (!c) return QueryValue::none();
  // The reference flag goes along with the value, because the stored value alone does not say that
  // it refers to something in the scene.
  return field_query_value(f->get(*c), f->is_reference);
}

void setfield(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  std::string type;
  const FieldInfo* f = named_field("setfield", a[1], type, fail);
  if (!f) return;
  Component* c = field_owner(r, "setfield", a[0], type, fail);
  // field_owner's own failure must be kept, so it is tested before the plain "no object" case.
  // Unlike the `field` query, setting a field on an absent object is a failure, since nothing
  // would be changed.
  if (fail) return;
  if (!c) {
    fail = Failure{"setfield: no object \"" + a[0].text + "\""};
    return;
  }
  std::string error;
  // The current value serves as the pattern for reading the new words. A field without a getter
  // gives a null pattern, so it can still be set although it cannot be shown.
  nlohmann::json like = f->get ? f->get(*c) : nlohmann::json();
  // The first two words are the object and Type.field; everything after them belongs to the value.
  auto value = parse_field_words(Args(a.begin() + 2, a.end()), like, error);
  if (!value) {
    fail = Failure{"setfield " + a[1].text + ": " + error};
    return;
  }
  SceneRefResolver refs(*r.engine().scene());
  // The setter reports trouble as text, and an empty string means the value was taken.
  error = f->set(*c, *value, refs);
  if (!error.empty()) fail = Failure{"setfield " + a[1].text + ": " + error};
}

// Writes `out` only on success, so a refused number leaves the caller's value alone.
bool parse_int32(const std::string& text, int& out) {
  std::int64_t v = 0;
  if (!parse_whole(text, v) || v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<int>(v);
  return true;
}

// The advert display is a service of the run, not a script of the scene, but
// a scene button may call it, so a scenario may too.
void call_ad_display(ScenarioRunner& r, const std::string& name, std::size_t words,
                     std::optional<Failure>& fail) {
  using Operation = void (*)(AdDisplayService&);
  // None of the lambdas captures anything, so they convert to plain function pointers and the
  // table can be static.
  static const std::pair<std::string_view, Operation> operations[] = {
      {"showVideoAd", [](AdDisplayService& d) { d.showVideoAd(); }},
      {"showVideoOrInterstitial", [](AdDisplayService& d) { d.showVideoOrInterstitial(); }},
      {"showLargeBanner", [](AdDisplayService& d) { d.showLargeBanner(); }},
      {"hideLargeBanner", [](AdDisplayService& d) { d.hideLargeBanner(); }},
      {"showRewardedVideoForCoins", [](AdDisplayService& d) { d.showRewardedVideoForCoins(); }},
  };
  for (const auto& [op_name, operation] : operations) {
    if (op_name != name) continue;
    // The queued lambda captures this pointer by value and so keeps no tie to the loop.
    Operation op = operation;
    // `words` counts the operation's own word too, so 2 means that an argument was given.
    if (words == 2) {
      fail = Failure{"call: AdDisplayService." + name + " takes no int"};
      return;
    }
    AdDisplayService& display = r.engine().ad_display();
    r.engine().queue_input([&display, op] { op(display); });
    r.run_press_frame();
    return;
  }
  fail = Failure{"call: AdDisplayService has no operation \"" + name + "\""};
}

// Runs the operation the way a button press does: in the input of the next
// frame, which then runs (with the first frame of a scene it loads).
void call(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  // The type, the operation and the argument are all checked before a target is sought. A misspelt
  // command therefore fails in every scene, while a correct one with no live component to act on
  // prints "ignored" and runs no frame.
  std::string type, name;
  if (!split_member(a[0].text, type, name)) {
    fail = Failure{"call wants Type.operation, not \"" + a[0].text + "\""};
    return;
  }
  // Handled before the registry lookup, since this name stands for the engine's advert display and
  // not for a component in the scene.
  if (type == "AdDisplayService") {
    call_ad_display(r, name, a.size(), fail);
    return;
  }
  const TypeInfo* info = TypeRegistry::instance().find(type);
  if (!info) {
    fail = Failure{"call: unknown type \"" + type + "\""};
    return;
  }
  const OperationInfo* op = info->operation(name);
  if (!op) {
    fail = Failure{"call: " + type + " has no operation \"" + name + "\""};
    return;
  }
  // Stays 0 for operations that take no int; op->call is given it all the same.
  int arg = 0;
  if (a.size() == 2 && !op->takes_int) {
    fail = Failure{"call: " + a[0].text + " takes no int"};
    return;
  }
  // The argument has to match the operation exactly: one too many was refused above, and one
  // missing is refused here.
  if (op->takes_int) {
    if (a.size() < 2) {
      fail = Failure{"call: " + a[0].text + " needs an int"};
      return;
    }
    if (!parse_int32(a[1].text, arg)) {
      fail = Failure{"call wants a whole number, not \"" + a[1].text + "\""};
      return;
    }
  }
  // Takes the first live component, in scene order, whose type name is exactly the one given.
  // Further components of the same type are not called.
  Component* target = nullptr;
  if (Scene* scene = r.engine().scene()) {
    for (const auto& o : scene->objects()) {
      for (const auto& c : o->components())
        if (c->live() && c->type_name() == type) {
          target = c.get();
          break;
        }
      // The break above leaves only the component loop; this one stops the walk over the objects.
      if (target) break;
    }
  }
  if (!target) {
    r.out() << "call " << a[0].text << (a.size() == 2 ? " " + a[1].text : "") << " ignored\n";
    return;
  }
  // The lambda holds a bare pointer to the component, so the frame that uses it is run straight
  // away.
  r.engine().queue_input([target, op, arg] { op->call(*target, arg); });
  r.run_press_frame();
}

// Clicks at once, with no queued input and no frame. What the click changes directly can be
// queried by the next command, but anything that waits for an update has not happened yet. `press`
// is the action that goes through a frame.
void pressnow(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  SceneObject* o = r.object(a[0], fail);
  if (fail) return;
  Button* b = o ? o->get<Button>() : nullptr;
  if (!b || !b->pressable()) {
    r.out() << "pressnow " << a[0].text << " ignored\n";
    return;
  }
  b->click();
}

QueryValue sprite(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  Image* i = designated_component<Image>(r, a, fail);
  // No object, no image and an image without a sprite name all give none.
  return i && !i->sprite.empty() ? QueryValue::of_word(i->sprite) : QueryValue::none();
}

QueryValue particles(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  ParticleSystem* p = designated_component<ParticleSystem>(r, a, fail);
  // Answers false, not none, when the object or its particle system is missing, so false alone
  // does not prove that the system is there.
  return QueryValue::of_bool(p && p->is_playing());
}

QueryValue rotation(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  SceneObject* o = r.object(a[0], fail);
  if (!o) return QueryValue::none();
  // Shown as three Euler angles with two decimals, so a turn smaller than that does not show.
  Vec3 e = o->rotation().to_euler();
  return QueryValue::of_decimals({e.x, e.y, e.z}, 2);
}

QueryValue localposition(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  SceneObject* o = r.object(a[0], fail);
  if (!o) return QueryValue::none();
  // The object's local position, where the `position` query uses position().
  Vec3 p = o->local_position();
  return QueryValue::of_decimals({p.x, p.y, p.z}, 2);
}

QueryValue volume(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  AudioSource* s = designated_component<AudioSource>(r, a, fail);
  // This is the volume field of the source itself, whether or not it is playing.
  return s ? QueryValue::of_decimals({s->volume}, 2) : QueryValue::none();
}

QueryValue visible(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  SceneObject* o = r.object(a[0], fail);
  Scene* scene = r.engine().scene();
  // Needs both an object and a loaded scene; without either the answer is false.
  return QueryValue::of_bool(o && scene && seen_by_drawing_camera(*scene, *o));
}

QueryValue log_lines(ScenarioRunner& r, const Args& a, std::optional<Failure>&) {
  // This query is not a plain read: it goes through count_and_clear, so asking for the same text
  // twice need not give the same number.
  return QueryValue::of_int(static_cast<std::int64_t>(r.log().count_and_clear(a[0].text)));
}

// The number is how many words the query takes; `field` reads a[0] and a[1] unchecked and depends
// on its 2.
constexpr ScenarioRunner::QueryRow kQueries[] = {
    {"field", 2, field},
    {"sprite", 1, sprite},
    {"particles", 1, particles},
    {"rotation", 1, rotation},
    {"localposition", 1, localposition},
    {"volume", 1, volume},
    {"visible", 1, visible},
    {"log", 1, log_lines},
};

// setfield needs at least an object, a Type.field and one value word. With 64 words at most, up to
// 62 are left for the value.
constexpr ScenarioRunner::ActionRow kActions[] = {
    {"setfield", 3, 64, setfield},
    {"call", 1, 2, call},
    {"pressnow", 1, 1, pressnow},
};

}  // namespace

std::span<const ScenarioRunner::QueryRow> inspect_queries() {
  return kQueries;
}

std::span<const ScenarioRunner::ActionRow> inspect_actions() {
  return kActions;
}

}  // namespace ph::app
