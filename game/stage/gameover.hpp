#pragma once
// The capture script on the player's body. It also frames the start of a
// stage: the objective panel with its loading count, and the OK button that
// becomes usable after 7 seconds and starts the intro.
#include "engine/core/script.hpp"

namespace ph {
class KeyValueStore;
class TextLabel;
}  // namespace ph

namespace game {

class Gameover : public ph::Script {
  PH_COMPONENT(Gameover)
 public:
  ph::SceneObject* maincamera = nullptr;
  ph::SceneObject* MainUI = nullptr;
  ph::SceneObject* minimap = nullptr;
  // The stage's interaction probe; switched off on capture.
  ph::Script* ray = nullptr;
  ph::SceneObject* endpanel = nullptr;
  ph::SceneObject* bg = nullptr;
  ph::SceneObject* objectivepanel = nullptr;
  ph::SceneObject* ok = nullptr;
  ph::SceneObject* pause = nullptr;
  ph::SceneObject* maphide = nullptr;
  ph::SceneObject* mapshow = nullptr;
  ph::SceneObject* Gameplay1minmap = nullptr;
  ph::SceneObject* Gameplayuicanvas = nullptr;
  ph::SceneObject* Gameplayui = nullptr;
  ph::SceneObject* Gameplay1camera = nullptr;
  ph::SceneObject* Level1 = nullptr;
  ph::TextLabel* loading = nullptr;
  ph::SceneObject* loadingbar = nullptr;
  ph::SceneObject* Enemy = nullptr;
  ph::SceneObject* dropbutton = nullptr;
  ph::SceneObject* hathwalabacha = nullptr;
  ph::SceneObject* gamewalaenemy = nullptr;
  ph::SceneObject* cfcanvas = nullptr;

  void start() override;
  void tick() override;
  void on_collision_enter(ph::Collider& other) override;

  void okbutton();
  // The capture; it does nothing once the stage is complete.
  void Gameoverfunction();
  bool caught() const { return caught_; }

  float loading_count() const { return i; }

 private:
  ph::Routine ready();
  ph::Routine overpanel();
  ph::Routine skip();
  void stop_player();

  float i = 0;
  bool gameOverAD = true;
  bool caught_ = false;
};

// The teacher's capture signal on the message board, for the probes: at
// "margaya" 1 the capture runs (when there is one) and the signal reads 2.
void answer_capture_signal(ph::KeyValueStore& store, Gameover* capture);

}  // namespace game
