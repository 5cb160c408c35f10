// The fifteen stage intros, each a table of steps as the stage plays them:
// actions, then the wait in seconds that follows them.
#include "game/flow/intros.hpp"

#include "engine/scene_files/type_builder.hpp"
#include "game/common/object_ops.hpp"

namespace game {

void IntroScript::skipfun() {
  set_canvas_enabled(Gameplay1minmap, true);
  set_active(Gameplaycamera, true);
  set_canvas_enabled(Gameplayui, true);
  set_canvas_enabled(Gameplayuicanvas, true);
  set_active(fcanvas, true);
  set_active(Level1, false);
  set_active(Enemy, true);
  set_active(energybar, true);
}

void level1animation::skipfun() {
  set_active(steps1, true);
  IntroScript::skipfun();
}

void skipaniml2::after_skip() {
  set_active(plate, true);
}
void skipanim8::after_skip() {
  set_active(book, true);
}

namespace {

template <class S>
ph::Routine intro(S& s, std::span<const SequenceStep<S>> steps) {
  return play_sequence<S>(s, steps, [](S& x) { x.skipfun(); });
}

// clang-format off
using L1 = level1animation;
constexpr SequenceStep<L1> kStage1[] = {
  {nullptr, 3},
  {[](L1& s) { s.own_sound(true); s.figure_path(true); }, 8},
  {[](L1& s) { s.figure_path(false); }, 1},
  {[](L1& s) { s.own_sound(false); s.figure_plays("Pickup"); }, 2},
  {[](L1& s) { s.show(s.akhbar, false); s.show(s.news, true); }, 2},
};  // then steps1 on and the hand-over: 16 s

using L2 = level2animation;
constexpr SequenceStep<L2> kStage2[] = {
  {nullptr, 0.3f},
  {[](L2& s) { s.figure_path(true); }, 3},
  {[](L2& s) { s.figure_path(false); s.figure_tween(false); s.figure_plays("pickup");
               s.own_sound(false); }, 1},
  {[](L2& s) { s.own_sound(true); s.play_own_sound(); s.show(s.plate1, false);
               s.show(s.plate2, true); s.figure_path(true); s.figure_tween(true); }, 2.7f},
  {[](L2& s) { s.own_sound(false); }, 1.5f},
  {[](L2& s) { s.show(s.plate3, true); s.show(s.plate2, false); }, 0.3f},
};  // 8.8 s

using L3 = level3animation;
constexpr SequenceStep<L3> kStage3[] = {
  {nullptr, 0},
  {[](L3& s) { s.figure_path(true); }, 15},
  {[](L3& s) { s.figure_turn(180); s.own_sound(false);
               s.figure_plays("BenchSittingTransitions"); }, 1},
  {[](L3& s) { s.faces(s.chara, s.target); }, 3},
  {[](L3& s) { s.figure_sound(true); }, 2.5f},
  {[](L3& s) { s.sound(s.named("waypointsystem"), true); }, 8.5f},
};  // 30 s

using L4 = level4animation;
constexpr SequenceStep<L4> kStage4[] = {
  {nullptr, 0},
  {[](L4& s) { s.figure_path(true); s.figure_turn(30); }, 10.5f},
  {[](L4& s) { s.own_sound(false); s.figure_plays("Pickup"); s.sound(s.makeoversound, true); }, 6},
};  // 16.5 s

using L5 = level5animation;
constexpr SequenceStep<L5> kStage5[] = {
  {nullptr, 0.3f},
  {[](L5& s) { s.figure_path(true); }, 3},
  {nullptr, 1},
  {[](L5& s) { s.figure_path(true); s.figure_tween(true); }, 10},
  {[](L5& s) { s.own_sound(false); s.figure_plays("BenchSittingTransitions");
               s.figure_sound(true); }, 1},
  {[](L5& s) { s.figure_turn(-90); }, 4},
};  // 19.3 s

using L6 = level6animations;
constexpr SequenceStep<L6> kStage6[] = {
  {nullptr, 0.1f},
  {[](L6& s) { s.own_sound(true); s.figure_path(true); }, 11},
  {[](L6& s) { s.figure_turn(-30); s.own_sound(false); s.figure_sound(true);
               s.figure_plays("Pickup"); }, 5},
  {nullptr, 3},
};  // 19.1 s

using L7 = level7animations;
constexpr SequenceStep<L7> kStage7[] = {
  {nullptr, 0.1f},
  {[](L7& s) { s.own_sound(true); s.figure_path(true); }, 16},
  {[](L7& s) { s.own_sound(false); s.figure_plays("Pickup"); }, 2},
  {nullptr, 2},
};  // 20.1 s

using L8 = level8animations;
constexpr SequenceStep<L8> kStage8[] = {
  {nullptr, 2.2f},
  {[](L8& s) { s.own_sound(true); s.figure_path(true); s.figure_turn(30); }, 4},
  {[](L8& s) { s.own_sound(false); s.figure_plays("Pickup"); }, 0.3f},
  {[](L8& s) { s.show(s.akhbar, true); s.show(s.news, false); }, 1},
};  // 7.5 s

using L9 = level9animations;
constexpr SequenceStep<L9> kStage9[] = {
  {nullptr, 2.2f},
  {[](L9& s) { s.own_sound(true); s.figure_path(true); }, 14},
  {[](L9& s) { s.own_sound(false); s.figure_plays("Pickup"); }, 2},
  {nullptr, 2},
};  // 20.2 s

using L10 = level10animation;
constexpr SequenceStep<L10> kStage10[] = {
  {nullptr, 4},
  {[](L10& s) { s.figure_plays("Idle"); s.play_figure_sound(); }, 2},
  {[](L10& s) { s.play_sound(s.named("skipCanvas")); }, 8},
};  // 14 s

using L11 = level11animation;
constexpr SequenceStep<L11> kStage11[] = {{nullptr, 0.1f}, {nullptr, 3}};  // 3.1 s

using L12 = level12animation;
constexpr SequenceStep<L12> kStage12[] = {{nullptr, 5}};  // 5 s

using L13 = Level13animation;
constexpr SequenceStep<L13> kStage13[] = {{nullptr, 3}, {nullptr, 2}};  // 5 s

using L14 = level14animation;
constexpr SequenceStep<L14> kStage14[] = {{nullptr, 6}, {nullptr, 1}};  // 7 s

using L15 = level15animation;
constexpr SequenceStep<L15> kStage15[] = {
  {nullptr, 2.2f},
  {[](L15& s) { s.own_sound(true); s.path(s.named("truck"), false); }, 5},
  {[](L15& s) { s.own_sound(false); s.figure_plays("Pickup"); s.show(s.box, true); }, 2},
};  // 9.2 s
// clang-format on

}  // namespace

ph::Routine level1animation::Delay() {
  return intro<L1>(*this, kStage1);
}
ph::Routine level2animation::Delay() {
  return intro<L2>(*this, kStage2);
}
ph::Routine level3animation::Delay() {
  return intro<L3>(*this, kStage3);
}
ph::Routine level4animation::Delay() {
  return intro<L4>(*this, kStage4);
}
ph::Routine level5animation::Delay() {
  return intro<L5>(*this, kStage5);
}
ph::Routine level6animations::Delay() {
  return intro<L6>(*this, kStage6);
}
ph::Routine level7animations::Delay() {
  return intro<L7>(*this, kStage7);
}
ph::Routine level8animations::Delay() {
  return intro<L8>(*this, kStage8);
}
ph::Routine level9animations::Delay() {
  return intro<L9>(*this, kStage9);
}
ph::Routine level10animation::Delay() {
  return intro<L10>(*this, kStage10);
}
ph::Routine level11animation::Delay() {
  return intro<L11>(*this, kStage11);
}
ph::Routine level12animation::Delay() {
  return intro<L12>(*this, kStage12);
}
ph::Routine Level13animation::Delay() {
  return intro<L13>(*this, kStage13);
}
ph::Routine level14animation::Delay() {
  return intro<L14>(*this, kStage14);
}
ph::Routine level15animation::Delay() {
  return intro<L15>(*this, kStage15);
}

// Scene-file fields, in the order each class declares them.
namespace {

template <class T>
void head(ph::TypeBuilder<T>& t) {
  t.field("Level1", &T::Level1);
  t.field("Gameplay1minmap", &T::Gameplay1minmap);
  t.field("Gameplayuicanvas", &T::Gameplayuicanvas);
  t.field("Gameplayui", &T::Gameplayui);
  t.field("Gameplaycamera", &T::Gameplaycamera);
}
template <class T>
void enemy_fcanvas_energybar(ph::TypeBuilder<T>& t) {
  t.field("Enemy", &T::Enemy);
  t.field("fcanvas", &T::fcanvas);
  t.field("energybar", &T::energybar);
}
template <class T>
void energybar_enemy_fcanvas(ph::TypeBuilder<T>& t) {
  t.field("energybar", &T::energybar);
  t.field("Enemy", &T::Enemy);
  t.field("fcanvas", &T::fcanvas);
}
template <class T>
void ops(ph::TypeBuilder<T>& t) {
  t.op("skipfun", &T::skipfun);
  t.finds("OverpoweredGranny");
}

}  // namespace

PH_DESCRIBE_TYPE(level1animation) {
  head(t);
  t.field("akhbar", &level1animation::akhbar);
  t.field("news", &level1animation::news);
  enemy_fcanvas_energybar(t);
  t.field("steps1", &level1animation::steps1);
  ops(t);
}
PH_DESCRIBE_TYPE(level2animation) {
  head(t);
  t.field("plate1", &level2animation::plate1);
  t.field("plate2", &level2animation::plate2);
  t.field("plate3", &level2animation::plate3);
  enemy_fcanvas_energybar(t);
  ops(t);
}
PH_DESCRIBE_TYPE(level3animation) {
  head(t);
  t.field("target", &level3animation::target);
  t.field("chara", &level3animation::chara);
  enemy_fcanvas_energybar(t);
  ops(t);
  t.finds("waypointsystem");
}
PH_DESCRIBE_TYPE(level4animation) {
  head(t);
  enemy_fcanvas_energybar(t);
  t.field("makeoversound", &level4animation::makeoversound);
  ops(t);
}
PH_DESCRIBE_TYPE(level5animation) {
  head(t);
  enemy_fcanvas_energybar(t);
  ops(t);
}
PH_DESCRIBE_TYPE(level6animations) {
  head(t);
  enemy_fcanvas_energybar(t);
  ops(t);
}
PH_DESCRIBE_TYPE(level7animations) {
  head(t);
  enemy_fcanvas_energybar(t);
  ops(t);
}
PH_DESCRIBE_TYPE(level8animations) {
  head(t);
  t.field("akhbar", &level8animations::akhbar);
  t.field("news", &level8animations::news);
  enemy_fcanvas_energybar(t);
  ops(t);
}
PH_DESCRIBE_TYPE(level9animations) {
  head(t);
  energybar_enemy_fcanvas(t);
  ops(t);
}
PH_DESCRIBE_TYPE(level10animation) {
  head(t);
  energybar_enemy_fcanvas(t);
  ops(t);
  t.finds("skipCanvas");
}
PH_DESCRIBE_TYPE(level11animation) {
  head(t);
  energybar_enemy_fcanvas(t);
  ops(t);
}
PH_DESCRIBE_TYPE(level12animation) {
  head(t);
  energybar_enemy_fcanvas(t);
  ops(t);
}
PH_DESCRIBE_TYPE(Level13animation) {
  head(t);
  energybar_enemy_fcanvas(t);
  ops(t);
}
PH_DESCRIBE_TYPE(level14animation) {
  head(t);
  energybar_enemy_fcanvas(t);
  ops(t);
}
PH_DESCRIBE_TYPE(level15animation) {
  head(t);
  energybar_enemy_fcanvas(t);
  t.field("box", &level15animation::box);
  ops(t);
  t.finds("truck");
}

#define PH_DESCRIBE_SKIP(Name)             \
  PH_DESCRIBE_TYPE(Name) {                 \
    t.field("skip", &Name::skip);          \
    t.op("skipbtnfun", &Name::skipbtnfun); \
  }
PH_DESCRIBE_SKIP(skipanim)
PH_DESCRIBE_SKIP(skipaniml3)
PH_DESCRIBE_SKIP(skipaniml4)
PH_DESCRIBE_SKIP(skipaniml5)
PH_DESCRIBE_SKIP(skipanim6)
PH_DESCRIBE_SKIP(skipanim7)
PH_DESCRIBE_SKIP(skipanim9)
PH_DESCRIBE_SKIP(skipanim10)
PH_DESCRIBE_SKIP(skipanim11)
PH_DESCRIBE_SKIP(skipanim12)
PH_DESCRIBE_SKIP(skipanim13)
PH_DESCRIBE_SKIP(skipanim14)
PH_DESCRIBE_SKIP(skipanim15)
#undef PH_DESCRIBE_SKIP

PH_DESCRIBE_TYPE(skipaniml2) {
  t.field("skip", &skipaniml2::skip);
  t.field("plate", &skipaniml2::plate);
  t.op("skipbtnfun", &skipaniml2::skipbtnfun);
}
PH_DESCRIBE_TYPE(skipanim8) {
  t.field("skip", &skipanim8::skip);
  t.field("book", &skipanim8::book);
  t.op("skipbtnfun", &skipanim8::skipbtnfun);
}

}  // namespace game
