#pragma once
// Small switches the game's scripts make on scene objects. Each one does
// nothing (and logs at debug level) when the object or its component is
// missing, so a scene that lacks something cannot crash the game.
#include <string_view>

namespace ph {
class SceneObject;
}

namespace game {

void set_active(ph::SceneObject* o, bool active);
// Switches the first component of that type on the object.
void set_canvas_enabled(ph::SceneObject* o, bool on);
void set_image_enabled(ph::SceneObject* o, bool on);
void set_button_enabled(ph::SceneObject* o, bool on);
void set_interactable(ph::SceneObject* o, bool on);
void set_renderer_enabled(ph::SceneObject* o, bool on);
void set_skinned_renderer_enabled(ph::SceneObject* o, bool on);
void set_animator_enabled(ph::SceneObject* o, bool on);
void set_audio_enabled(ph::SceneObject* o, bool on);
void set_box_collider_enabled(ph::SceneObject* o, bool on);
void set_camera_enabled(ph::SceneObject* o, bool on);
// Plays the object's audio source from the start.
void play_sound(ph::SceneObject* o);
void play_animation(ph::SceneObject* o, std::string_view state);

}  // namespace game
