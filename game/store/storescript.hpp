#pragma once
// The item store: a tools panel that sells eight tools into the next free
// inventory slot, coin and star panels whose videos pay, and an energy
// panel. One panel shows at a time.
#include "engine/core/script.hpp"

namespace ph {
class TextLabel;
}

namespace game {

class storescript : public ph::Script {
  PH_COMPONENT(storescript)
 public:
  ph::SceneObject* drop = nullptr;
  ph::SceneObject* needmore = nullptr;
  ph::SceneObject* storepanel = nullptr;
  ph::SceneObject* coinpanel = nullptr;
  ph::SceneObject* starpanel = nullptr;
  ph::SceneObject* energypanel = nullptr;
  ph::SceneObject* coinpaneloffer = nullptr;
  ph::SceneObject* starpaneloffer = nullptr;
  ph::SceneObject* energypaneloffer = nullptr;
  ph::TextLabel* cointext = nullptr;
  ph::SceneObject* msg = nullptr;

  void tick() override;

  void storepanelfun();
  void coinpanelfun();
  void starpanelfun();
  void energypanelfun();
  void coinpanelclose();
  void starpanelclose();
  void energypanelclose();
  void enoughcoinpanelclose();
  void shampoostoreitem();
  void pinstoreitem();
  void palasstoreitem();
  void openerstoreitem();
  void scissorstoreitem();
  void trapstoreitem();
  void hammerstoreitem();
  void glovestoreitem();
  void watchvideoforcoin();
  void watchvideoforstar();
  void RewardedvideoforCoins();
  void RewardedvideoforStars();

 private:
  void only(ph::SceneObject* panel);
  void buy(int price, const char* code);
  ph::Routine storagepanel();
};

}  // namespace game
