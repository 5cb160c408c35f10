#pragma once
// The coin and star panels over a running stage: play almost stops while
// one is open, and each offers a rewarded video.
#include "engine/core/script.hpp"

namespace game {

class purchasecoin : public ph::Script {
  PH_COMPONENT(purchasecoin)
 public:
  ph::SceneObject* bg = nullptr;
  ph::SceneObject* starpanel = nullptr;
  ph::SceneObject* coinpanel = nullptr;
  ph::SceneObject* cfcanvas = nullptr;
  ph::SceneObject* msg = nullptr;

  void buystars();
  void buycoins();
  void closecoinsbuy();
  void closestarsbuy();
  void watchvideoforcoin();
  void watchvideoforstar();
  void RewardedvideoforCoins();
  void RewardedvideoforStars();
};

}  // namespace game
