// The fifteen stage endings: their finish and their scene-file fields. The
// steps of each are in its story file.
#include "game/flow/endings.hpp"

#include <string>

#include "engine/core/ad_services.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "game/common/object_ops.hpp"
#include "game/stage/uiscript.hpp"
#include "game/state/keys.hpp"

namespace game {

// Shared start of the endings: Enemy is switched off before the story routine dela begins, so the
// two are not in the scene together when it starts.
void EndingScript::start() {
  set_active(Enemy, false);
  start_routine(dela());
}

// Closes a stage: the ad calls come first, then the complete panel with its background, then the
// unlock of the next stage. The unlock depends neither on the ads nor on ui being set.
void EndingScript::finish() {
  ad_display().showVideoOrInterstitial();
  ad_display().showLargeBanner();
  set_active(ui ? ui->completepanel : nullptr, true);
  set_active(ui ? ui->bg : nullptr, true);
  // Stage 3 writes 1 under the key of level 4. Stage 15 is the last and writes nothing, and
  // replaying a stage only writes the same 1 again.
  if (stage() < 15) store().set_int(keys::level(stage() + 1), 1);
}

// Scene-file fields, in the order each class declares them.
namespace {
// Finds the members by name at compile time, so it fits any ending that has these three.
template <class T>
void chara_target_ui(ph::TypeBuilder<T>& t) {
  t.field("chara", &T::chara);
  t.field("target", &T::target);
  t.field("ui", &T::ui);
}
// The shorter set, for the endings of levels 6, 14 and 15, which register no target.
template <class T>
void chara_ui(ph::TypeBuilder<T>& t) {
  t.field("chara", &T::chara);
  t.field("ui", &T::ui);
}
}  // namespace

// This block sets the pattern for the other fourteen: check_story is handed to the builder, then
// the fields follow. Each block lists ui and Enemy, since the shared start and finish work with
// them. The quoted names are the scene file's side of the link, so renaming a member must leave
// its string alone.
PH_DESCRIBE_TYPE(level1khtamanimation) {
  t.check(&level1khtamanimation::check_story);
  using T = level1khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("trap", &T::trap);
  t.field("Enemy", &T::Enemy);
}
// Type names vary in spelling from level to level, as here against level 1, so copy them exactly.
PH_DESCRIBE_TYPE(level2khatamanimation) {
  t.check(&level2khatamanimation::check_story);
  using T = level2khatamanimation;
  chara_target_ui(t);
  t.field("toast", &T::toast);
  t.field("Enemy", &T::Enemy);
  t.field("eatsound", &T::eatsound);
  t.field("burningsound", &T::burningsound);
}
// Levels 3, 4 and 5 add nothing but Enemy to the shared three fields.
PH_DESCRIBE_TYPE(level3khatamanimation) {
  t.check(&level3khatamanimation::check_story);
  chara_target_ui(t);
  t.field("Enemy", &level3khatamanimation::Enemy);
}
PH_DESCRIBE_TYPE(level4khatamanimation) {
  t.check(&level4khatamanimation::check_story);
  chara_target_ui(t);
  t.field("Enemy", &level4khatamanimation::Enemy);
}
PH_DESCRIBE_TYPE(level5khaatamanimation) {
  t.check(&level5khaatamanimation::check_story);
  chara_target_ui(t);
  t.field("Enemy", &level5khaatamanimation::Enemy);
}
PH_DESCRIBE_TYPE(level6khtamanimation) {
  t.check(&level6khtamanimation::check_story);
  using T = level6khtamanimation;
  chara_ui(t);
  t.field("granny", &T::granny);
  t.field("Enemy", &T::Enemy);
}
PH_DESCRIBE_TYPE(level7khtamanimation) {
  t.check(&level7khtamanimation::check_story);
  using T = level7khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("Enemy", &T::Enemy);
  t.field("p1", &T::p1);
}
PH_DESCRIBE_TYPE(level8khtamanimation) {
  t.check(&level8khtamanimation::check_story);
  using T = level8khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("trap", &T::trap);
  t.field("Enemy", &T::Enemy);
}
// Has the same field list as levels 1, 8 and 11; only the type and its check differ.
PH_DESCRIBE_TYPE(level9khtamanimation) {
  t.check(&level9khtamanimation::check_story);
  using T = level9khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("trap", &T::trap);
  t.field("Enemy", &T::Enemy);
}
PH_DESCRIBE_TYPE(level10khtamanimation) {
  t.check(&level10khtamanimation::check_story);
  using T = level10khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("Enemy", &T::Enemy);
}
PH_DESCRIBE_TYPE(level11khtamanimation) {
  t.check(&level11khtamanimation::check_story);
  using T = level11khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("trap", &T::trap);
  t.field("Enemy", &T::Enemy);
}
PH_DESCRIBE_TYPE(level12khtamanimation) {
  t.check(&level12khtamanimation::check_story);
  using T = level12khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("Enemy", &T::Enemy);
  t.field("p1", &T::p1);
}
// p1 is also registered for levels 7 and 12, but p2 for this level alone.
PH_DESCRIBE_TYPE(level13khtamanimation) {
  t.check(&level13khtamanimation::check_story);
  using T = level13khtamanimation;
  chara_target_ui(t);
  t.field("granny", &T::granny);
  t.field("Enemy", &T::Enemy);
  t.field("p1", &T::p1);
  t.field("p2", &T::p2);
}
PH_DESCRIBE_TYPE(level14khtamanimation) {
  t.check(&level14khtamanimation::check_story);
  using T = level14khtamanimation;
  chara_ui(t);
  t.field("granny", &T::granny);
  t.field("Enemy", &T::Enemy);
  t.field("rat", &T::rat);
}
// Like level 14 but for the last field, which is hive here and rat there.
PH_DESCRIBE_TYPE(level15khtamanimation) {
  t.check(&level15khtamanimation::check_story);
  using T = level15khtamanimation;
  chara_ui(t);
  t.field("granny", &T::granny);
  t.field("Enemy", &T::Enemy);
  t.field("hive", &T::hive);
}

}  // namespace game
