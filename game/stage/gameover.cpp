/*
 * Runs a stage's opening and its capture. At the start the objective panel shows while a count
 * climbs to 100, and the OK button, usable after a wait, swaps the panel for the intro. A touch
 * from an enemy and the stored signal lead to the same capture function, which first asks the
 * stage exit whether the stage is already finished, then stops the player, clears the playing
 * screen and leaves the end panel to a timed routine.
 */
#include "game/stage/gameover.hpp"

#include <cmath>
#include <string>

#include "engine/core/ad_services.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/object_ops.hpp"
#include "game/stage/finishpoint.hpp"
#include "game/state/keys.hpp"

namespace game {

PH_DESCRIBE_TYPE(Gameover) {
  t.field("maincamera", &Gameover::maincamera);
  t.field("MainUI", &Gameover::MainUI);
  t.field("minimap", &Gameover::minimap);
  t.field("ray", &Gameover::ray);
  t.field("endpanel", &Gameover::endpanel);
  t.field("bg", &Gameover::bg);
  t.field("objectivepanel", &Gameover::objectivepanel);
  t.field("ok", &Gameover::ok);
  t.field("pause", &Gameover::pause);
  t.field("maphide", &Gameover::maphide);
  t.field("mapshow", &Gameover::mapshow);
  t.field("Gameplay1minmap", &Gameover::Gameplay1minmap);
  t.field("Gameplayuicanvas", &Gameover::Gameplayuicanvas);
  t.field("Gameplayui", &Gameover::Gameplayui);
  t.field("Gameplay1camera", &Gameover::Gameplay1camera);
  t.field("Level1", &Gameover::Level1);
  t.field("loading", &Gameover::loading);
  t.field("loadingbar", &Gameover::loadingbar);
  t.field("Enemy", &Gameover::Enemy);
  t.field("dropbutton", &Gameover::dropbutton);
  t.field("hathwalabacha", &Gameover::hathwalabacha);
  t.field("gamewalaenemy", &Gameover::gamewalaenemy);
  t.field("cfcanvas", &Gameover::cfcanvas);
  t.op("okbutton", &Gameover::okbutton);
  t.op("Gameoverfunction", &Gameover::Gameoverfunction);
  // The strings the code uses in place of fields: okbutton looks up "pause" and Gameoverfunction
  // "all" by name, and on_collision_enter compares the tag "Enemy".
  t.finds("pause", "all");
  t.finds_tagged("Enemy");
}

void Gameover::start() {
  ad_display().showLargeBanner();
  set_active(objectivepanel, true);
  start_scene_routine(ready());
}

ph::Routine Gameover::ready() {
  // The count in tick passes 99 after about 5.2 seconds (99 / 19), so the loading bar is normally
  // gone before OK becomes usable at 7.
  co_await ph::wait_seconds(7);
  set_interactable(ok, true);
}

void Gameover::tick() {
  if (i < 100) {
    i += static_cast<float>(time().delta_time()) * 19;
    if (loading) loading->text = std::to_string(std::lround(i)) + "%";
  }
  if (i > 99) {
    if (loading) loading->set_enabled(false);
    set_active(loadingbar, false);
  }
}

void Gameover::on_collision_enter(ph::Collider& other) {
  if (other.object().tag() == "Enemy") Gameoverfunction();
}

void Gameover::okbutton() {
  ad_display().hideLargeBanner();
  set_active(objectivepanel, false);
  set_active(Level1, true);
  set_canvas_enabled(Gameplay1minmap, false);
  set_canvas_enabled(Gameplayui, false);
  set_canvas_enabled(Gameplayuicanvas, false);
  set_active(Gameplay1camera, false);
  play_sound(find("pause"));
}

void Gameover::Gameoverfunction() {
  // A scene without an exit cannot be finished, so the capture goes ahead there. The return comes
  // before caught_ is set: a finished stage does not read as caught.
  if (const finishpoint* exit = scene().find_component<finishpoint>(); exit && exit->finished())
    return;  // the stage is complete: the teacher comes too late
  caught_ = true;
  stop_player();
  // The ads belong to the first capture; a further touch runs the rest again without them.
  if (gameOverAD) {
    gameOverAD = false;
    ad_display().showVideoOrInterstitial();
    ad_display().showLargeBanner();
  }
  set_active(MainUI, false);
  set_camera_enabled(maincamera, false);
  set_active(minimap, false);
  if (ray) ray->set_enabled(false);
  if (hathwalabacha) {
    // Detached first, so a parent that is switched off does not hide it; it keeps its place in the
    // world.
    hathwalabacha->set_parent(nullptr, /*keep_world=*/true);
    hathwalabacha->set_active(true);
  }
  set_active(gamewalaenemy, false);
  start_scene_routine(overpanel());
  set_active(pause, false);
  set_active(maphide, false);
  set_active(mapshow, false);
  set_active(dropbutton, false);
  set_active(cfcanvas, false);
  start_scene_routine(skip());
  set_audio_enabled(find("all"), false);
}

void Gameover::stop_player() {
  // Caught: his controls stop and nothing moves him from here on.
  if (auto* controls = object().get<ph::FirstPersonController>()) controls->set_enabled(false);
  // footstepfps starts a step only while this is 1.
  store().set_int(keys::foot, 0);
  if (auto* body = object().get<ph::Rigidbody>()) {
    body->put_to_rest();
    body->set_use_gravity(false);
  }
}

ph::Routine Gameover::overpanel() {
  co_await ph::wait_seconds(3);
  set_active(endpanel, true);
  set_active(bg, true);
}

ph::Routine Gameover::skip() {
  co_await ph::wait_seconds(3);
  set_active(Enemy, false);
}

void answer_capture_signal(ph::KeyValueStore& store, Gameover* capture) {
  // Moving the signal to 2 makes it count once, and that happens even without a capture script or
  // when the stage is already complete.
  if (store.get_int(keys::margaya) != 1) return;
  if (capture) capture->Gameoverfunction();
  store.set_int(keys::margaya, 2);
}

}  // namespace game
