// The fifteen stage intros: their hand-over and their scene-file fields. The
// steps of each are in its story file.
#include "game/flow/intros.hpp"

#include "engine/scene_files/type_builder.hpp"

namespace game {

// Reached two ways: from finished() after the last wait, and from skipbtnfun() when the button is
// pressed. If the story file could not be read, its hand_over list is empty and hand_over() alone
// brings play on.
void IntroScript::skipfun() {
  run(story().hand_over, *this);
  hand_over();
}

// Scene-file fields, in the order each class declares them.
namespace {

// These five members are inherited, so one template serves every intro class; T is the concrete
// class because the TypeBuilder is made for it.
template <class T>
void head(ph::TypeBuilder<T>& t) {
  t.field("Level1", &T::Level1);
  t.field("Gameplay1minmap", &T::Gameplay1minmap);
  t.field("Gameplayuicanvas", &T::Gameplayuicanvas);
  t.field("Gameplayui", &T::Gameplayui);
  t.field("Gameplaycamera", &T::Gameplaycamera);
}
// Stages 1 to 8 list these three with Enemy first; the next helper holds the order for stages 9 to
// 15.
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
// The skipfun op and the story check are both inherited, so a stage needs no code of its own for
// them.
template <class T>
void ops(ph::TypeBuilder<T>& t) {
  t.op("skipfun", &T::skipfun);
  t.check(&T::check_story);
}

}  // namespace

// The strings are the names a story file may use: field_object() finds an object by them, so a
// field left out here is reported as missing even though the class has it. The shared fields are
// split into helpers so that a stage's own can stand between them, as akhbar and news do here.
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
}

// For the skip buttons with no field beyond skip; skipaniml2 and skipanim8 have one more each and
// are written out below.
#define PH_DESCRIBE_SKIP(Name)             \
  PH_DESCRIBE_TYPE(Name) {                 \
    t.field("skip", &Name::skip);          \
    t.op("skipbtnfun", &Name::skipbtnfun); \
    t.check(&Name::check_story);           \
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
  // The skip_button actions run with this script as fields_of, so a story that names plate there
  // means this object and not a field of the intro.
  t.field("plate", &skipaniml2::plate);
  t.op("skipbtnfun", &skipaniml2::skipbtnfun);
  t.check(&skipaniml2::check_story);
}
PH_DESCRIBE_TYPE(skipanim8) {
  t.field("skip", &skipanim8::skip);
  t.field("book", &skipanim8::book);
  t.op("skipbtnfun", &skipanim8::skipbtnfun);
  t.check(&skipanim8::check_story);
}

}  // namespace game
