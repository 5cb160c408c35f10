#pragma once
// Lines of sight through the house: whether the camera that draws shows
// some part of an object (the scenario runner's `visible` query, tests of
// what a scene shows), and whether a wall stands between an ear and a sound.
#include "engine/core/math.hpp"

namespace ph {

class Scene;
class SceneObject;

// True when some part of the object's shapes (its own and its active
// children's) lies inside the view of the camera that draws and a ray from
// the camera to it meets no static collider first. The centre and corners
// of each shape are tried. An inactive object, one with no shape shown and
// a scene with no camera give false.
bool seen_by_drawing_camera(const Scene& scene, const SceneObject& object);

// True when static geometry (a wall, a floor, a closed door) stands between
// an ear and a sound at `at`: what the mixer muffles. The sound's place is
// taken half a metre up, off the floor a step sounds on, and a hit near it
// is the thing the sound is on.
bool walls_between(const Scene& scene, Vec3 ear, Vec3 at);

}  // namespace ph
