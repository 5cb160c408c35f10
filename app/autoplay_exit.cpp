// Out through the exit once the chain is done, then the ending.
#include "app/autoplay_bot.hpp"

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/physics/collider.hpp"
#include "engine/store/settings_store.hpp"
#include "game/state/keys.hpp"

namespace ph::app {

// Polled until the complete flag in the store reads 1. That is tested first, so a finished stage
// is neither walked further nor failed. Before that it finds the exit box, plans a route, by a
// point round the teacher if one is needed, and walks it.
void Autoplay::Bot::leave() {
  if (engine_.store().get_int(game::keys::complete) == 1) {
    result.play_seconds = now() - play_started_;
    log_info("autoplay: stage ", result.stage, " exit: ", one_decimal(now() - step_started_), " s");
    log_debug("autoplay: walked ", one_decimal(walked_), " m");
    enter(Phase::ending);
    return;
  }
  SceneObject* finish = scene().find_any("finishpoint");
  auto* box = finish ? finish->get<BoxCollider>() : nullptr;
  if (!box || !box->live()) {
    if (phase_time() > 3) fail("the exit never opened");
    return;
  }
  // The trigger box stands on the front garden; its centre is above the ground.
  Vec3 c = box->world_center();
  // Searched from 1 below the centre, so that the search starts nearer the ground.
  auto ground = mesh_->nearest_point({c.x, c.y - 1, c.z});
  if (!ground) {
    fail("no path from the player to the exit");
    return;
  }
  // A set look marks a route left over from an earlier target; empty corners mean none is planned,
  // or walk() dropped it. Otherwise the route stands and is only walked on.
  if (route_.look || route_.corners.empty()) {
    auto her = settings_.freeze_teacher ? std::nullopt : teacher_marker();
    exit_by_ = her ? way_out_by(*her, *ground) : std::nullopt;
    if (exit_by_)
      log_debug("autoplay: the way out by ", one_decimal(exit_by_->x), " ",
                one_decimal(exit_by_->z), ", round her at ", one_decimal(her->x), " ",
                one_decimal(her->z));
    if (!plan(exit_by_ ? *exit_by_ : *ground, exit_by_ ? kCornerReached : kSpotReached)) {
      fail("no path from the player to the exit");
      return;
    }
    route_.look.reset();
  }
  if (!walk_on()) return;
  // First leg done: with exit_by_ cleared, the next arrival is at the exit itself.
  if (exit_by_) {
    exit_by_.reset();
    if (!plan(*ground, kSpotReached)) fail("no path from the player to the exit");
    return;
  }
  engine_.input().set_move({0, 0.3f});  // in the box, and the game has not noticed yet
}

// Waits up to 40 s for the panel. The total counts from started_, while play_seconds was already
// fixed in leave().
void Autoplay::Bot::ending() {
  if (active(scene(), "completepanel")) {
    result.outcome = AutoplayResult::Outcome::done;
    result.seconds = now() - started_;
    phase_ = Phase::over;
    log_info("autoplay: ", result.summary());
  } else if (phase_time() > 40) {
    fail("the stage-complete panel did not show after the ending");
  }
}

}  // namespace ph::app
