// The fifteen stage endings, each a table of steps as the stage plays them:
// actions, then the wait in seconds that follows them; then the finish.
#include "game/flow/endings.hpp"

#include <string>

#include "engine/core/scene_object.hpp"
#include "engine/platform/ads.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/store/settings_store.hpp"
#include "game/common/object_ops.hpp"
#include "game/stage/uiscript.hpp"
#include "game/state/keys.hpp"

namespace game {

void EndingScript::start() {
  set_active(Enemy, false);
  start_routine(dela());
}

void EndingScript::finish() {
  ad_display().showVideoOrInterstitial();
  ad_display().showLargeBanner();
  set_active(ui ? ui->completepanel : nullptr, true);
  set_active(ui ? ui->bg : nullptr, true);
  if (stage() < 15) store().set_int(keys::level(stage() + 1), 1);
}

void level10khtamanimation::tick() {
  faces(chara, target);
}

namespace {

template <class S>
ph::Routine ending(S& s, std::span<const SequenceStep<S>> steps) {
  return play_sequence<S>(s, steps, [](S& x) { x.finish(); });
}

// clang-format off
using E1 = level1khtamanimation;
constexpr SequenceStep<E1> kStage1[] = {
  {nullptr, 8.5f},
  {[](E1& s) { s.path(s.chara, false); s.faces(s.chara, s.target); s.plays(s.chara, "WalkBackward");
               s.sound(s.granny, false); }, 4},
  {[](E1& s) { s.show(s.trap, true); }, 1},
  {[](E1& s) { s.own_sound(true); }, 3},
};  // 16.5 s

using E2 = level2khatamanimation;
constexpr SequenceStep<E2> kStage2[] = {
  {nullptr, 9},
  {[](E2& s) { s.path(s.chara, false); s.plays(s.chara, "BenchSittingTransitions");
               s.own_sound(false); }, 1},
  {[](E2& s) { s.faces(s.chara, s.target); s.show(s.toast, true); }, 2.5f},
  {[](E2& s) { s.sound(s.eatsound, true); }, 1},
  {[](E2& s) { s.sound(s.burningsound, true); }, 5},
};  // 18.5 s

using E3 = level3khatamanimation;
constexpr SequenceStep<E3> kStage3[] = {
  {nullptr, 10},
  {[](E3& s) { s.path(s.chara, false); s.own_sound(false); s.faces(s.chara, s.target);
               s.plays(s.chara, "yellout"); s.figure_sound(true); }, 1},
  {nullptr, 2},
};  // 13 s

using E4 = level4khatamanimation;
constexpr SequenceStep<E4> kStage4[] = {
  {nullptr, 12},
  {[](E4& s) { s.path(s.chara, false); s.own_sound(false);
               s.plays(s.chara, "BenchSittingTransitions"); s.figure_sound(true); }, 4},
};  // 16 s

using E5 = level5khaatamanimation;
constexpr SequenceStep<E5> kStage5[] = {
  {nullptr, 7},
  {[](E5& s) { s.path(s.chara, false); s.figure_turn(-180); s.own_sound(false);
               s.plays(s.chara, "BenchSittingTransitions"); }, 1},
  {[](E5& s) { s.sound(s.chara, true); s.faces(s.chara, s.target); }, 2},
};  // 10 s

using E6 = level6khtamanimation;
constexpr SequenceStep<E6> kStage6[] = {
  {nullptr, 6},
  {[](E6& s) { s.path(s.chara, false); s.own_sound(false); s.sound(s.chara, true);
               s.plays(s.chara, "WalkBackward"); }, 2},
  {nullptr, 3},
};  // 11 s

using E7 = level7khtamanimation;
constexpr SequenceStep<E7> kStage7[] = {
  {nullptr, 11},
  {[](E7& s) { s.figure_turn(180); s.path(s.chara, false); s.faces(s.chara, s.target);
               s.own_sound(false); s.plays(s.chara, "WalkBackward"); }, 5},
  {[](E7& s) { s.show(s.p1, true); }, 1},
};  // 17 s

using E8 = level8khtamanimation;
constexpr SequenceStep<E8> kStage8[] = {
  {nullptr, 5},
  {[](E8& s) { s.figure_turn(90); s.path(s.chara, false); s.own_sound(false);
               s.plays(s.chara, "WalkBackward"); }, 2},
  {nullptr, 3},
};  // 10 s

using E9 = level9khtamanimation;
constexpr SequenceStep<E9> kStage9[] = {
  {nullptr, 3},
  {[](E9& s) { s.path(s.chara, false); s.faces(s.chara, s.target); s.figure_turn(180);
               s.own_sound(false); s.plays(s.chara, "WalkBackward"); }, 3},
  {[](E9& s) { if (ph::SceneObject* f = s.figure()) f->set_local_position({-11.74f, -5.31f, 13.62f}); }, 3},
};  // 9 s

using E10 = level10khtamanimation;
constexpr SequenceStep<E10> kStage10[] = {
  {nullptr, 20},
  {[](E10& s) { s.path(s.chara, false); s.faces(s.chara, s.target); s.own_sound(false);
                s.plays(s.chara, "WalkBackward"); }, 1},
  {[](E10& s) { s.sound(s.chara, true); }, 3},
};  // 24 s

using E11 = level11khtamanimation;
constexpr SequenceStep<E11> kStage11[] = {
  {nullptr, 2},
  {[](E11& s) { s.path(s.chara, true); s.own_sound(true); s.faces(s.chara, s.target);
                s.plays(s.chara, "WalkBackward"); }, 6},
  {[](E11& s) { s.own_sound(false); s.path(s.chara, false); }, 1},
  {[](E11& s) { s.plays(s.named("Skateboard1"), "skateanim"); s.sound(s.chara, true);
                s.plays(s.chara, "tripping"); }, 6},
};  // 15 s

using E12 = level12khtamanimation;
constexpr SequenceStep<E12> kStage12[] = {
  {nullptr, 8},
  {[](E12& s) { s.path(s.chara, false); s.own_sound(false); s.plays(s.chara, "WalkBackward");
                s.sound(s.named("waypointmanager"), true); }, 3},
  {[](E12& s) { s.show(s.p1, true); s.sound(s.chara, true); }, 6},
};  // 17 s

using E13 = level13khtamanimation;
constexpr SequenceStep<E13> kStage13[] = {
  {nullptr, 3},
  {[](E13& s) { s.path(s.chara, false); s.faces(s.chara, s.target); s.own_sound(false);
                s.plays(s.chara, "WalkBackward"); }, 0.8f},
  {[](E13& s) { s.show(s.p1, true); s.show(s.p2, true); }, 6},
};  // 9.8 s

using E14 = level14khtamanimation;
constexpr SequenceStep<E14> kStage14[] = {
  {nullptr, 4},
  {[](E14& s) { s.path(s.chara, false); s.own_sound(false); s.plays(s.chara, "WalkBackward");
                s.animator(s.named("PantryRoom_Oven_2"), true); s.show(s.rat, true); }, 0.8f},
  {[](E14& s) { s.sound(s.chara, true); }, 6},
};  // 10.8 s

using E15 = level15khtamanimation;
constexpr SequenceStep<E15> kStage15[] = {
  {nullptr, 3.5f},
  {[](E15& s) { s.own_sound(false); s.plays(s.chara, "WalkBackward"); }, 2.5f},
  {[](E15& s) { s.animator(s.named("TennisBat"), true); }, 1.2f},
  {[](E15& s) { s.animator(s.named("FootBall"), true); }, 2.5f},
  {[](E15& s) { s.show(s.hive, true); s.sound(s.chara, true);
                s.sound(s.named("waypointmanager"), true); }, 3},
};  // 12.7 s, no key
// clang-format on

}  // namespace

ph::Routine level1khtamanimation::dela() {
  return ending<E1>(*this, kStage1);
}
ph::Routine level2khatamanimation::dela() {
  return ending<E2>(*this, kStage2);
}
ph::Routine level3khatamanimation::dela() {
  return ending<E3>(*this, kStage3);
}
ph::Routine level4khatamanimation::dela() {
  return ending<E4>(*this, kStage4);
}
ph::Routine level5khaatamanimation::dela() {
  return ending<E5>(*this, kStage5);
}
ph::Routine level6khtamanimation::dela() {
  return ending<E6>(*this, kStage6);
}
ph::Routine level7khtamanimation::dela() {
  return ending<E7>(*this, kStage7);
}
ph::Routine level8khtamanimation::dela() {
  return ending<E8>(*this, kStage8);
}
ph::Routine level9khtamanimation::dela() {
  return ending<E9>(*this, kStage9);
}
ph::Routine level10khtamanimation::dela() {
  return ending<E10>(*this, kStage10);
}
ph::Routine level11khtamanimation::dela() {
  return ending<E11>(*this, kStage11);
}
ph::Routine level12khtamanimation::dela() {
  return ending<E12>(*this, kStage12);
}
ph::Routine level13khtamanimation::dela() {
  return ending<E13>(*this, kStage13);
}
ph::Routine level14khtamanimation::dela() {
  return ending<E14>(*this, kStage14);
}
ph::Routine level15khtamanimation::dela() {
  return ending<E15>(*this, kStage15);
}

// Scene-file fields, in the order each class declares them.
namespace {
template <class T>
void chara_target_ui(ph::TypeBuilder<T>& t) {
  t.field("chara", &T::chara);
  t.field("target", &T::target);
  t.field("ui", &T::ui);
}
template <class T>
void chara_ui(ph::TypeBuilder<T>& t) {
  t.field("chara", &T::chara);
  t.field("ui", &T::ui);
}
}  // namespace

PH_DESCRIBE_TYPE(level1khtamanimation) {
  using T = level1khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("trap", &T::trap);
  t.field("Enemy", &T::Enemy);
}
PH_DESCRIBE_TYPE(level2khatamanimation) {
  using T = level2khatamanimation;
  chara_target_ui(t);
  t.field("toast", &T::toast);
  t.field("Enemy", &T::Enemy);
  t.field("eatsound", &T::eatsound);
  t.field("burningsound", &T::burningsound);
}
PH_DESCRIBE_TYPE(level3khatamanimation) {
  chara_target_ui(t);
  t.field("Enemy", &level3khatamanimation::Enemy);
  t.finds("OverpoweredGranny");
}
PH_DESCRIBE_TYPE(level4khatamanimation) {
  chara_target_ui(t);
  t.field("Enemy", &level4khatamanimation::Enemy);
  t.finds("OverpoweredGranny");
}
PH_DESCRIBE_TYPE(level5khaatamanimation) {
  chara_target_ui(t);
  t.field("Enemy", &level5khaatamanimation::Enemy);
  t.finds("OverpoweredGranny");
}
PH_DESCRIBE_TYPE(level6khtamanimation) {
  using T = level6khtamanimation;
  chara_ui(t);
  t.field("granny", &T::granny);
  t.field("Enemy", &T::Enemy);
}
PH_DESCRIBE_TYPE(level7khtamanimation) {
  using T = level7khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("Enemy", &T::Enemy);
  t.field("p1", &T::p1);
  t.finds("OverpoweredGranny");
}
PH_DESCRIBE_TYPE(level8khtamanimation) {
  using T = level8khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("trap", &T::trap);
  t.field("Enemy", &T::Enemy);
  t.finds("OverpoweredGranny");
}
PH_DESCRIBE_TYPE(level9khtamanimation) {
  using T = level9khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("trap", &T::trap);
  t.field("Enemy", &T::Enemy);
  t.finds("OverpoweredGranny");
}
PH_DESCRIBE_TYPE(level10khtamanimation) {
  using T = level10khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("Enemy", &T::Enemy);
}
PH_DESCRIBE_TYPE(level11khtamanimation) {
  using T = level11khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("trap", &T::trap);
  t.field("Enemy", &T::Enemy);
  t.finds("Skateboard1");
}
PH_DESCRIBE_TYPE(level12khtamanimation) {
  using T = level12khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("Enemy", &T::Enemy);
  t.field("p1", &T::p1);
  t.finds("waypointmanager");
}
PH_DESCRIBE_TYPE(level13khtamanimation) {
  using T = level13khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("Enemy", &T::Enemy);
  t.field("p1", &T::p1);
  t.field("p2", &T::p2);
}
PH_DESCRIBE_TYPE(level14khtamanimation) {
  using T = level14khtamanimation;
  chara_ui(t);
  t.field("granny", &T::granny);
  t.field("Enemy", &T::Enemy);
  t.field("rat", &T::rat);
  t.finds("PantryRoom_Oven_2");
}
PH_DESCRIBE_TYPE(level15khtamanimation) {
  using T = level15khtamanimation;
  chara_ui(t);
  t.field("granny", &T::granny);
  t.field("Enemy", &T::Enemy);
  t.field("hive", &T::hive);
  t.finds("TennisBat", "FootBall", "waypointmanager");
}

}  // namespace game
