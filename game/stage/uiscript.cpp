/*
 * Runs the stage's pause menu and its mini-map toggles. Pausing slows the clock, asks for adverts
 * and swaps the play canvas for the panel and its backdrop; resuming undoes the swap and the
 * slowing. Restarting and the two ways out to other scenes hide the banner before they load.
 */
#include "game/stage/uiscript.hpp"

#include "engine/core/ad_services.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "game/common/object_ops.hpp"

namespace game {

PH_DESCRIBE_TYPE(UISCRIPT) {
  t.field("trapbtn", &UISCRIPT::trapbtn);
  t.field("T1", &UISCRIPT::T1);
  t.field("T2", &UISCRIPT::T2);
  t.field("T3", &UISCRIPT::T3);
  t.field("maphide", &UISCRIPT::maphide);
  t.field("mapshow", &UISCRIPT::mapshow);
  t.field("minimap", &UISCRIPT::minimap);
  t.field("pausepanel", &UISCRIPT::pausepanel);
  t.field("bg", &UISCRIPT::bg);
  t.field("completepanel", &UISCRIPT::completepanel);
  t.field("cfcanvas", &UISCRIPT::cfcanvas);
  t.op("Pausebtn", &UISCRIPT::Pausebtn);
  t.op("resume", &UISCRIPT::resume);
  t.op("restart", &UISCRIPT::restart);
  t.op("home", &UISCRIPT::home);
  t.op("next", &UISCRIPT::next);
  t.op("Mshow", &UISCRIPT::Mshow);
  t.op("Mhide", &UISCRIPT::Mhide);
  // click() looks up this same name for its sound.
  t.finds("pause");
}

void UISCRIPT::click() {
  play_sound(find("pause"));
}

void UISCRIPT::Pausebtn() {
  click();
  // At 0.001, one second of scaled time takes about 1000 real seconds, so play all but stops.
  set_time_scale(0.001);
  ad_display().showLargeBanner();
  ad_display().showVideoAd();
  set_active(cfcanvas, false);
  set_active(pausepanel, true);
  set_active(bg, true);
}

void UISCRIPT::resume() {
  ad_display().hideLargeBanner();
  click();
  set_time_scale(1);
  set_active(pausepanel, false);
  set_active(bg, false);
  set_active(cfcanvas, true);
}

void UISCRIPT::restart() {
  ad_display().hideLargeBanner();
  set_time_scale(1);
  load_scene(scene_build_index());
}

void UISCRIPT::home() {
  ad_display().hideLargeBanner();
  load_scene("MAINSCREEN");
}

void UISCRIPT::next() {
  ad_display().hideLargeBanner();
  load_scene("levelselection");
}

void UISCRIPT::Mshow() {
  click();
  set_canvas_enabled(minimap, true);
  // The two buttons trade places, so after either press only the one for the opposite action is
  // active.
  set_active(mapshow, false);
  set_active(maphide, true);
}

void UISCRIPT::Mhide() {
  click();
  set_canvas_enabled(minimap, false);
  set_active(maphide, false);
  set_active(mapshow, true);
}

}  // namespace game
