/*
 * Hands the scene over to play and enables the countdown script. Both ways there, the routine
 * begun at start and the skip, go through skipfun.
 */
#include "game/findobjects/findobjectstarting.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "game/findobjects/countdownscript.hpp"

namespace game {

PH_DESCRIBE_TYPE(findobjectstarting) {
  using S = findobjectstarting;
  t.field("Level1", &S::Level1);
  t.field("Gameplayuicanvas", &S::Gameplayuicanvas);
  t.field("Gameplayui", &S::Gameplayui);
  t.field("Gameplaycamera", &S::Gameplaycamera);
  t.field("Enemy", &S::Enemy);
  t.field("fcanvas", &S::fcanvas);
  t.field("countdown", &S::countdown);
  t.op("skipfun", &S::skipfun);
}

void findobjectstarting::start() {
  start_routine(opening());
}

ph::Routine findobjectstarting::opening() {
  // A skip during this wait does not cancel the routine, so skipfun then runs a second time.
  co_await ph::wait_seconds(0.1);
  skipfun();
}

void findobjectstarting::skipfun() {
  hand_over();
  if (auto* clock = countdown ? countdown->get<countdownscript>() : nullptr)
    clock->set_enabled(true);
}

}  // namespace game
