/*
 * Switches Enemy off at start, then a routine shows the complete panel and background that the UI
 * script holds.
 */
#include "game/findobjects/findobjectfinishanimation.hpp"

#include "engine/scene_files/type_builder.hpp"
#include "game/common/object_ops.hpp"
#include "game/stage/uiscript.hpp"

namespace game {

PH_DESCRIBE_TYPE(findobjectfinishanimation) {
  using A = findobjectfinishanimation;
  t.field("chara", &A::chara);
  t.field("target", &A::target);
  t.field("ui", &A::ui);
  t.field("granny", &A::granny);
  t.field("trap", &A::trap);
  t.field("Enemy", &A::Enemy);
}

void findobjectfinishanimation::start() {
  set_active(Enemy, false);
  start_routine(dela());
}

ph::Routine findobjectfinishanimation::dela() {
  // Both waits count scaled time, so a time scale of zero holds the panel back.
  co_await ph::wait_seconds(0.4);
  co_await ph::wait_seconds(0.1);
  set_active(ui ? ui->completepanel : nullptr, true);
  set_active(ui ? ui->bg : nullptr, true);
}

}  // namespace game
