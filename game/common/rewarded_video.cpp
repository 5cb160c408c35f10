#include "game/common/rewarded_video.hpp"

#include "engine/core/ad_services.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/script.hpp"
#include "game/common/object_ops.hpp"

namespace game {
namespace {

ph::Routine hide_later(ph::SceneObject* notice, double seconds, bool real) {
  co_await (real ? ph::wait_real_seconds(seconds) : ph::wait_seconds(seconds));
  set_active(notice, false);
}

}  // namespace

void show_notice(ph::Script& owner, ph::SceneObject* notice, double seconds) {
  set_active(notice, true);
  // The scene's routine, not the owner's: a notice shown by a script whose
  // object is switched off (or goes off meanwhile) still hides on time.
  owner.start_scene_routine(hide_later(notice, seconds, false));
}

void show_notice_real(ph::Script& owner, ph::SceneObject* notice, double seconds) {
  set_active(notice, true);
  owner.start_scene_routine(hide_later(notice, seconds, true));
}

void offer_rewarded_video(ph::Script& owner, ph::SceneObject* notice, std::function<void()> pay,
                          const std::string& placement) {
  ph::RewardedVideoService& videos = owner.engine().rewarded_video();
  if (!videos.isReady()) {
    show_notice(owner, notice);
    return;
  }
  ph::Script* who = &owner;
  videos.show(placement, [who, notice, pay = std::move(pay)](ph::AdResult result) {
    if (result == ph::AdResult::Finished) {
      if (pay) pay();
    } else if (result == ph::AdResult::Failed) {
      show_notice(*who, notice);
    }
  });
}

}  // namespace game
