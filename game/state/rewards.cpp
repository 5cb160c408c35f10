/*
 * Adds the fixed payment for a finished rewarded video to the stored coins.
 */
#include "game/state/rewards.hpp"

#include "engine/core/key_value_store.hpp"
#include "game/state/keys.hpp"

namespace game {

void pay_rewarded_video(ph::KeyValueStore& store) {
  store.add_int(keys::coins, rewarded_video_coins);
}

}  // namespace game
