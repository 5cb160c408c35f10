#pragma once
// The coin and star panels over a running stage: play almost stops while
// one is open, and each offers a rewarded video. Closing a panel puts back
// the time scale and the touch controls it found when it opened, so one
// opened over another paused panel (the item store) leaves that one paused.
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

 private:
  // What a panel found when it opened, put back when it closes.
  struct Found {
    double time_scale = 1;
    bool controls = true;
  };
  void open(ph::SceneObject* panel, Found& found);
  void close(ph::SceneObject* panel, Found& found);
  Found coin_found_;
  Found star_found_;
};

}  // namespace game
