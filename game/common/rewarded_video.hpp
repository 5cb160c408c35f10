#pragma once
// The one way every screen offers a rewarded video: if none is ready, or the
// video fails, the screen's notice shows for 5 seconds of game time; a
// finished video pays; a skipped one does nothing.
#include <functional>
#include <string>

#include "engine/core/routine.hpp"

namespace ph {
class Script;
class SceneObject;
}  // namespace ph

namespace game {

// The result arrives on a later frame, and only while the scene is still the
// one that asked, so `pay` may use the owner and its scene.
void offer_rewarded_video(ph::Script& owner, ph::SceneObject* notice, std::function<void()> pay,
                          const std::string& placement = "rewardedVideo");

// Shows `notice` now and hides it after `seconds` of scaled time, whether or
// not `owner`'s object is active meanwhile.
void show_notice(ph::Script& owner, ph::SceneObject* notice, double seconds = 5);
// The same after `seconds` of real time, unaffected by the time scale.
void show_notice_real(ph::Script& owner, ph::SceneObject* notice, double seconds);

}  // namespace game
