#pragma once
// Coins the game pays out, each in one place.
#include <cstdint>

namespace ph {
class KeyValueStore;
}

namespace game {

// A finished rewarded video, whichever screen offered it.
inline constexpr std::int32_t rewarded_video_coins = 50;
// Completing a stage.
inline constexpr std::int32_t stage_reward_coins = 50;

// Pays a finished rewarded video.
void pay_rewarded_video(ph::KeyValueStore& store);

}  // namespace game
