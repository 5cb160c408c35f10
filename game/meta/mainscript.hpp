#pragma once
// The main menu: the coin balance, the ways to the other screens, the daily
// reward panel, the store and promotion panels, and a video for coins.
#include <string>

#include "engine/core/key_value_store.hpp"
#include "engine/core/script.hpp"

namespace ph {
class TextLabel;
}

namespace game {

class mainscript : public ph::Script {
  PH_COMPONENT(mainscript)
 public:
  ph::SceneObject* daily = nullptr;  // shown at start by switching its canvas on
  ph::TextLabel* totalcoins = nullptr;
  ph::SceneObject* dailycanvas = nullptr;  // opened by the daily-reward button
  ph::SceneObject* STOREPANEL = nullptr;
  ph::SceneObject* ad = nullptr;  // the promotion panel
  ph::SceneObject* msg = nullptr;
  ph::SceneObject* loading = nullptr;
  // The promoted app's store page; PRANKHOUSE_PROMO_URL overrides it.
  std::string promoUrl;
  // A second link; none is set, so its button opens nothing.
  std::string secondUrl;

  void start() override;
  void tick() override;

  // Buttons.
  void Playbtn();
  void morebtn();
  void ratebtn();
  void INSTANTWIN();
  void teasurefun();
  void dailyreward();
  void STORE();
  void EXIT();
  void CrossButton();
  void smallAdButton();
  void AdButton();
  void advideo();
  void Rewardedvideo();

  // The address smallAdButton opens: the environment's, if it is a valid
  // one, else the field's.
  std::string promo_address() const;

  // The line the menu shows when the store is not saving; empty when it is.
  static const char* saving_notice(ph::SavingState state);

 private:
  void click();

  ph::TextLabel* saving_label_ = nullptr;  // "savingnotice", found at start
};

}  // namespace game
