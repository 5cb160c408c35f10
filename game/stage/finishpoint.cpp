/*
 * Ends a stage as won when the player reaches the exit. The trigger calls finishfun(), which is
 * also registered as an operation, so the checks against a second finish or a lost stage sit
 * inside it and cover both ways in. Once past them it silences the music, swaps the play controls
 * for the finish panel, marks the stage complete in the store and pays the coins.
 */
#include "game/stage/finishpoint.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "game/common/object_ops.hpp"
#include "game/stage/gameover.hpp"
#include "game/state/keys.hpp"
#include "game/state/rewards.hpp"

namespace game {

PH_DESCRIBE_TYPE(finishpoint) {
  t.field("levelplayerui", &finishpoint::levelplayerui);
  t.field("levelplayermap", &finishpoint::levelplayermap);
  t.field("levelfinish", &finishpoint::levelfinish);
  t.field("pause", &finishpoint::pause);
  t.field("maphide", &finishpoint::maphide);
  t.field("dooropen", &finishpoint::dooropen);
  t.field("aim", &finishpoint::aim);
  t.field("msgbox", &finishpoint::msgbox);
  t.field("TOOLbox", &finishpoint::TOOLbox);
  t.field("dropbutton", &finishpoint::dropbutton);
  t.field("hintbutton", &finishpoint::hintbutton);
  t.field("scorebar", &finishpoint::scorebar);
  t.field("storebutton", &finishpoint::storebutton);
  t.field("cfcanvas", &finishpoint::cfcanvas);
  t.field("Energybar", &finishpoint::Energybar);
  t.op("finishfun", &finishpoint::finishfun);
  // The object name and tag that finishfun() and on_trigger_enter() look for; keep them the same
  // as the strings used there.
  t.finds("all");
  t.finds_tagged("Player");
}

void finishpoint::on_trigger_enter(ph::Collider& other) {
  if (other.object().tag() == "Player") finishfun();
}

void finishpoint::finishfun() {
  if (finished_) return;  // walking through the exit again pays nothing
  // A capture already answered refuses the win; a scene without a Gameover passes this check.
  if (const Gameover* capture = scene().find_component<Gameover>(); capture && capture->caught())
    return;
  // Her attack has signalled the capture and the probe has yet to answer it:
  // the stage is lost already, even if he stumbles into the exit now.
  if (store().get_int(keys::margaya) == 1) return;
  // Set only after the checks, so a refused attempt does not count as the finish.
  finished_ = true;
  // The music is the audio source on the object named "all"; without either, the finish goes on.
  if (ph::SceneObject* all = find("all"))
    if (auto* music = all->get<ph::AudioSource>()) music->set_volume(0);
  set_active(levelfinish, true);
  set_active(levelplayerui, false);
  set_active(levelplayermap, false);
  set_active(pause, false);
  set_active(maphide, false);
  set_active(dooropen, false);
  store().set_int(keys::complete, 1);
  set_image_enabled(aim, false);
  set_active(msgbox, false);
  set_active(TOOLbox, false);
  set_active(dropbutton, false);
  set_active(hintbutton, false);
  set_active(scorebar, false);
  set_active(storebutton, false);
  set_active(cfcanvas, false);
  set_active(Energybar, false);
  // Added to the coins held, not set, so finished_ is what keeps this to one payment for this exit
  // object.
  store().add_int(keys::coins, stage_reward_coins);
}

}  // namespace game
