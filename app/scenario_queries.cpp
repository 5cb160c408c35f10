// The runner's own queries: time, the store, and what objects show.
#include "app/scenario_runner.hpp"
#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text_label.hpp"

namespace ph::app {
namespace {

using Args = ScenarioRunner::Args;
using Failure = ScenarioRunner::Failure;

QueryValue now(ScenarioRunner& r, const Args&, std::optional<Failure>&) {
  // Counted from the runner's start time in unscaled time, so a changed time scale does not
  // stretch it.
  return QueryValue::of_decimals({r.engine().time().unscaled_time() - r.start_time()}, 3);
}

// With no scene loaded the word is "-" and the build index keeps its default. The kind is set by
// hand because of_word alone would make this a plain word without an index.
QueryValue scenename(ScenarioRunner& r, const Args&, std::optional<Failure>&) {
  Scene* s = r.engine().scene();
  QueryValue v = QueryValue::of_word(s ? s->name() : std::string("-"));
  v.kind = QueryValue::Kind::scene;
  if (s) v.scene_index = s->build_index();
  return v;
}

QueryValue timescale(ScenarioRunner& r, const Args&, std::optional<Failure>&) {
  QueryValue v;
  // A kind of its own sets this number apart from the ordinary decimals of the other queries.
  v.kind = QueryValue::Kind::scale;
  v.decimals = {r.engine().time().time_scale()};
  return v;
}

QueryValue int_key(ScenarioRunner& r, const Args& a, std::optional<Failure>&) {
  // Reads the same store that `setint` writes to, so a script can check what the game has done
  // with a key.
  return QueryValue::of_int(r.engine().store().get_int(a[0].text));
}

QueryValue str_key(ScenarioRunner& r, const Args& a, std::optional<Failure>&) {
  return QueryValue::of_text(r.engine().store().get_string(a[0].text));
}

QueryValue active(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  SceneObject* o = r.object(a[0], fail);
  // False for a missing object as well as an inactive one; `exists` tells the two apart.
  return QueryValue::of_bool(o && o->active_in_scene());
}

QueryValue exists(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  return QueryValue::of_bool(r.object(a[0], fail) != nullptr);
}

QueryValue enabled(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  SceneObject* o = r.object(a[0], fail);
  // The second word names the component type. A missing object, a missing component and a disabled
  // one all answer false.
  Component* c = o ? o->get(a[1].text) : nullptr;
  return QueryValue::of_bool(c && c->enabled());
}

QueryValue interactable(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  Button* b = designated_component<Button>(r, a, fail);
  // Reads only the button's own flag. The `press` action asks pressable() instead, so the two can
  // disagree.
  return QueryValue::of_bool(b && b->interactable);
}

QueryValue text(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  TextLabel* t = designated_component<TextLabel>(r, a, fail);
  // None means that there is no label; a label with nothing in it gives an empty text.
  return t ? QueryValue::of_text(t->text) : QueryValue::none();
}

QueryValue color(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  Image* i = designated_component<Image>(r, a, fail);
  if (!i) return QueryValue::none();
  // Four whole numbers, the colour's bytes 0 to 3 in order.
  return QueryValue::of_ints(
      {i->color.byte(0), i->color.byte(1), i->color.byte(2), i->color.byte(3)});
}

QueryValue tag(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  SceneObject* o = r.object(a[0], fail);
  // None means that no object was found.
  return o ? QueryValue::of_word(o->tag()) : QueryValue::none();
}

QueryValue playing(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  AudioSource* s = designated_component<AudioSource>(r, a, fail);
  // A missing object or audio source counts as not playing.
  return QueryValue::of_bool(s && s->is_playing());
}

QueryValue animstate(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  SceneObject* o = r.object(a[0], fail);
  if (!o) return QueryValue::none();
  Animator* an = o->get<Animator>();
  // An object without an animator, or whose animator has no last state yet, gives "-". Only a
  // missing object gives none.
  return QueryValue::of_word(an && !an->last_state().empty() ? an->last_state() : "-");
}

QueryValue position(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  SceneObject* o = r.object(a[0], fail);
  if (!o) return QueryValue::none();
  Vec3 p = o->position();
  // Rounded to two decimals, so a movement smaller than that may not show.
  return QueryValue::of_decimals({p.x, p.y, p.z}, 2);
}

// The number is how many words follow the query's name. The functions read a[0] and a[1] without
// checking, so it has to cover the highest one used: `enabled` reads two and the rest at most one.
constexpr ScenarioRunner::QueryRow kQueries[] = {
    {"now", 0, now},         {"scenename", 0, scenename}, {"timescale", 0, timescale},
    {"int", 1, int_key},     {"str", 1, str_key},         {"active", 1, active},
    {"exists", 1, exists},   {"enabled", 2, enabled},     {"interactable", 1, interactable},
    {"text", 1, text},       {"color", 1, color},         {"tag", 1, tag},
    {"playing", 1, playing}, {"animstate", 1, animstate}, {"position", 1, position},
};

}  // namespace

std::span<const ScenarioRunner::QueryRow> core_queries() {
  return kQueries;
}

}  // namespace ph::app
