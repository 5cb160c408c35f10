/*
 * Sells a hint for one star. A press first checks the balance, then looks up the hint for the
 * scene and the probe's present state, and only then takes the star and passes the text to the
 * message box. The lookup relies on the build index that start() puts in scene.
 */
#include "game/store/hintbtnscript.hpp"

#include <string>

#include "engine/core/key_value_store.hpp"
#include "engine/core/log.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "game/common/object_ops.hpp"
#include "game/common/rewarded_video.hpp"
#include "game/stage/msgbox.hpp"
#include "game/stage/raycastescript.hpp"
#include "game/state/keys.hpp"
#include "game/store/hint_texts.hpp"

namespace game {

PH_DESCRIBE_TYPE(hintbtnscript) {
  t.field("scene", &hintbtnscript::scene);
  t.field("ray", &hintbtnscript::ray);
  t.field("type", &hintbtnscript::type);
  t.field("enough", &hintbtnscript::enough);
  t.op("hintbtnfun", &hintbtnscript::hintbtnfun);
  t.finds("pause");
}

void hintbtnscript::start() {
  scene = scene_build_index();
}

void hintbtnscript::hintbtnfun() {
  play_sound(find("pause"));
  if (store().get_int(keys::stars) <= 0) {
    ph::log_info("you dont have insuficent balance");
    show_notice(*this, enough, 2);
    return;
  }
  // A hint that would show nothing (a stage without hints) costs nothing.
  auto hint = ray ? stage_hint(scene, *ray) : std::nullopt;
  if (!hint || !type) return;
  store().add_int(keys::stars, -1);
  // The text is put in place before fun() is called to show it.
  type->fullText = std::string(*hint);
  type->fun();
}

}  // namespace game
