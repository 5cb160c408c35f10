/*
 * Changes one piece of state on a scene object per call. The switches for component types go
 * through enable, which looks the component up with component and sets its enabled state. The
 * interactable, sound and animation calls use that lookup directly, while set_active works on the
 * object itself and makes its own null check.
 */
#include "game/common/object_ops.hpp"

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/visual/mesh_renderer.hpp"

namespace game {
namespace {

// Returns null both for a missing object and for a missing component, so callers must test the
// result. The text in what serves only the log line.
template <class T>
T* component(ph::SceneObject* o, std::string_view what) {
  if (!o) {
    ph::log_debug("game: no object to switch its ", what);
    return nullptr;
  }
  T* c = o->get<T>();
  if (!c) ph::log_debug("game: \"", o->path(), "\" has no ", what);
  return c;
}

// T appears in no parameter, so each caller has to name the component type explicitly.
template <class T>
void enable(ph::SceneObject* o, bool on, std::string_view what) {
  if (T* c = component<T>(o, what)) c->set_enabled(on);
}

}  // namespace

void set_active(ph::SceneObject* o, bool active) {
  if (o)
    o->set_active(active);
  else
    ph::log_debug("game: no object to ", active ? "activate" : "deactivate");
}

void set_canvas_enabled(ph::SceneObject* o, bool on) {
  enable<ph::Canvas>(o, on, "canvas");
}
void set_image_enabled(ph::SceneObject* o, bool on) {
  enable<ph::Image>(o, on, "image");
}
void set_button_enabled(ph::SceneObject* o, bool on) {
  enable<ph::Button>(o, on, "button");
}
void set_renderer_enabled(ph::SceneObject* o, bool on) {
  enable<ph::MeshRenderer>(o, on, "mesh renderer");
}
void set_skinned_renderer_enabled(ph::SceneObject* o, bool on) {
  enable<ph::SkinnedMeshRenderer>(o, on, "skinned mesh renderer");
}
void set_animator_enabled(ph::SceneObject* o, bool on) {
  enable<ph::Animator>(o, on, "animator");
}
void set_audio_enabled(ph::SceneObject* o, bool on) {
  enable<ph::AudioSource>(o, on, "audio source");
}
void set_box_collider_enabled(ph::SceneObject* o, bool on) {
  enable<ph::BoxCollider>(o, on, "box collider");
}
void set_camera_enabled(ph::SceneObject* o, bool on) {
  enable<ph::Camera>(o, on, "camera");
}

// Changes only the button's interactable flag; its enabled state stays as set_button_enabled left
// it.
void set_interactable(ph::SceneObject* o, bool on) {
  if (auto* b = component<ph::Button>(o, "button")) b->interactable = on;
}

void play_sound(ph::SceneObject* o) {
  if (auto* s = component<ph::AudioSource>(o, "audio source")) s->play();
}

// The state name is passed on without a check here; only the object and its animator are tested.
void play_animation(ph::SceneObject* o, std::string_view state) {
  if (auto* a = component<ph::Animator>(o, "animator")) a->play(state);
}

}  // namespace game
