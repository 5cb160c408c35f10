#pragma once
// Whether the camera that draws shows some part of an object: for the
// scenario runner's `visible` query and for tests of what a scene shows.
namespace ph {

class Scene;
class SceneObject;

// True when some part of the object's shapes (its own and its active
// children's) lies inside the view of the camera that draws and a ray from
// the camera to it meets no static collider first. The centre and corners
// of each shape are tried. An inactive object, one with no shape shown and
// a scene with no camera give false.
bool seen_by_drawing_camera(const Scene& scene, const SceneObject& object);

}  // namespace ph
