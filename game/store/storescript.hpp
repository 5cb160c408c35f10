#pragma once
// The item store: a tools panel that sells eight tools into the next free
// inventory slot, coin and star panels whose videos pay, and an energy
// panel. One panel shows at a time.
#include <cstddef>
#include <span>
#include <string_view>

#include "engine/core/script.hpp"

namespace ph {
class TextLabel;
}

namespace game {

// A row of the tools panel's price table: the button's operation, the price
// in coins and the code the inventory takes.
struct StoreItem {
  std::string_view operation;
  int price;
  std::string_view code;
};
std::span<const StoreItem> store_items();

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
  // Sells the row's tool into the next free slot, if the coins are there.
  void buy(const StoreItem& item);
  // The operation registered for row `Row` of the price table.
  template <std::size_t Row>
  void buy_row();
  void watchvideoforcoin();
  void watchvideoforstar();
  void RewardedvideoforCoins();
  void RewardedvideoforStars();

 private:
  void only(ph::SceneObject* panel);
  ph::Routine storagepanel();
};

}  // namespace game
