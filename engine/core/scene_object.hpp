#pragma once
// An object of a scene: name, tag, active flag, place in the hierarchy, a
// transform and its components. Owned by its scene for the scene's life.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace ph {

class Scene;

class SceneObject {
 public:
  SceneObject(Scene& scene, std::uint32_t id, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  Scene& scene() const { return *scene_; }
  std::uint32_t id() const { return id_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  // "parent/child/name", for messages and references where names repeat.
  std::string path() const;

  bool active_self() const { return active_; }
  // It and all its parents are active.
  bool active_in_scene() const { return active_in_scene_; }
  void set_active(bool active);

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  // Re-parents the object; with keep_world it keeps its place in the world.
  void set_parent(SceneObject* parent, bool keep_world = true);
  bool is_descendant_of(const SceneObject& other) const;

  // Transform, local to the parent.
  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_position(Vec3 p) {
    local_position_ = p;
    moved();
  }
  void set_local_rotation(Quat q) {
    local_rotation_ = q.normalized();
    moved();
  }
  void set_local_scale(Vec3 s) {
    local_scale_ = s;
    moved();
  }
  // Changes whenever the world transform may have changed: the object's own
  // transform, its parent, or that of any object above it. Systems that
  // mirror transforms (physics) skip objects whose stamp they have seen.
  std::uint64_t transform_stamp() const { return transform_stamp_; }
  // Transform in the world.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  void set_position(Vec3 world);
  void set_rotation(Quat world);
  Vec3 forward() const { return rotation().forward(); }
  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;
  // Rotates about the object's own vertical axis.
  void rotate_y(float degrees);
  // Turns the object so that its forward axis points at `target`.
  void look_at(Vec3 target);

  // Components, in the order they were added.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* get() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // First component whose type name is `type_name`.
  Component* get(std::string_view type_name) const;
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  Component& attach(std::unique_ptr<Component> component);

 private:
  friend class Scene;
  void refresh_active_in_scene(bool parent_active);
  // New stamps for this object and everything under it.
  void moved();

  Scene* scene_;
  std::uint32_t id_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  bool active_in_scene_ = true;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  Vec3 local_position_{};
  Quat local_rotation_{};
  Vec3 local_scale_{1, 1, 1};
  std::uint64_t transform_stamp_ = 0;
  // World transform as last worked out, good while its stamp is current.
  // Worked out the same way every time, so a cached value is the same value.
  mutable std::uint64_t position_stamp_ = 0;
  mutable std::uint64_t rotation_stamp_ = 0;
  mutable std::uint64_t scale_stamp_ = 0;
  mutable Vec3 world_position_{};
  mutable Quat world_rotation_{};
  mutable Vec3 world_scale_{1, 1, 1};
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace ph
