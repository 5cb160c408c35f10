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
  void set_local_position(Vec3 p) { local_position_ = p; }
  void set_local_rotation(Quat q) { local_rotation_ = q.normalized(); }
  void set_local_scale(Vec3 s) { local_scale_ = s; }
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
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace ph
