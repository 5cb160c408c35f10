#pragma once
// Base of everything attached to a scene object: colliders, images, audio
// sources, scripts. A switched-off component keeps its object active.
#include <string_view>

#include "engine/core/live_counts.hpp"

namespace ph {

class SceneObject;
class Scene;
class Engine;

// Declares the type name a component is known by in scene files and lookups.
#define PH_COMPONENT(Name)                             \
 public:                                               \
  static constexpr std::string_view kTypeName = #Name; \
  std::string_view type_name() const override {        \
    return kTypeName;                                  \
  }

class Component {
 public:
  Component() { live::components.fetch_add(1, std::memory_order_relaxed); }
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() { live::components.fetch_sub(1, std::memory_order_relaxed); }

  virtual std::string_view type_name() const = 0;

  SceneObject& object() const { return *object_; }
  Scene& scene() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled and its object active in the scene: the state in which it works.
  bool live() const { return live_; }

  // Called when the component starts or stops working (enabled and active in
  // the scene), including when the scene is built with it working.
  virtual void on_enable() {}
  virtual void on_disable() {}
  // Called once the component belongs to a built scene, before any on_enable.
  virtual void on_attach() {}
  // Advanced after routines each frame, for components that asked for it
  // with Scene::add_updatable (animators, tweens, sounds).
  virtual void update(double /*dt*/, double /*unscaled_dt*/) {}

 private:
  friend class SceneObject;
  friend class Scene;
  void refresh_live();

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool live_ = false;
};

}  // namespace ph
