#pragma once
// A scene: its objects, the scripts on them, their routines and the systems
// (physics, navigation) that live as long as the scene does.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/string_map.hpp"

namespace ph {

class Engine;
class Script;

// Something a scene runs besides its scripts: physics, navigation.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // After the scripts' physics_step, every fixed step.
  virtual void fixed_step(double /*dt*/) {}
  // Once the scene has been built and woken up.
  virtual void scene_ready() {}
};

class Scene {
 public:
  // Systems every scene gets as it is built (physics, navigation), so they
  // are ready before the scene wakes.
  using SystemFactory = void (*)(Scene&);
  static void add_system_factory(SystemFactory factory);

  Scene(Engine& engine, std::string name, int build_index);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }
  // The folder the scene's files came from (empty for a scene built in code):
  // scripts read their data files from there.
  const std::filesystem::path& content_dir() const { return content_dir_; }
  void set_content_dir(std::filesystem::path dir) { content_dir_ = std::move(dir); }

  SceneObject& create(std::string name, SceneObject* parent = nullptr);
  // Objects in creation order (scene-file order, parents before children).
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

  // Lookups that the game's scripts use: active objects only.
  SceneObject* find(std::string_view name) const;
  SceneObject* find_with_tag(std::string_view tag) const;
  std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
  // Every object with the tag, active or not, in creation order; for loops
  // that run each frame and must not build a list.
  const std::vector<SceneObject*>& tagged(std::string_view tag) const;
  // Lookups for tools and loaders: active or not.
  SceneObject* find_any(std::string_view name) const;
  std::size_t count_named(std::string_view name) const;
  // "a/b/c" from a root object; each part may name any object at that level.
  SceneObject* find_path(std::string_view path) const;
  std::vector<SceneObject*> find_path_all(std::string_view path) const;
  std::size_t count_tagged(std::string_view tag) const;
  template <class T>
  T* find_component() const {
    for (const auto& o : objects_)
      if (auto* c = o->get<T>()) return c;
    return nullptr;
  }

  RoutineScheduler& routines() { return routines_; }

  // Systems, one per type.
  template <class T>
  T* system() const {
    auto it = systems_by_type_.find(std::type_index(typeid(T)));
    return it == systems_by_type_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T>
  T& add_system(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_by_type_[std::type_index(typeid(T))] = system.get();
    systems_.push_back(std::move(system));
    return ref;
  }
  const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

  // Components advanced every frame after routines.
  void add_updatable(Component* c) { updatables_.push_back(c); }

  // Wakes every component of a freshly built scene (on_attach, then on_enable).
  void awaken();
  bool awake() const { return awake_; }

  // Frame steps, called by the engine in frame order.
  void run_physics_step();
  void run_starts();
  void run_ticks();
  void update_components(double dt, double unscaled_dt);

 private:
  friend class SceneObject;
  friend class Component;
  void index_name(SceneObject& o);
  void unindex_name(SceneObject& o, const std::string& old_name);
  void index_tag(SceneObject& o);
  void unindex_tag(SceneObject& o, const std::string& old_tag);
  void component_attached(Component& c);
  void component_went_live(Component& c);
  void object_left_scene(SceneObject& o);

  Engine* engine_;
  std::string name_;
  int build_index_;
  std::filesystem::path content_dir_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  // Name and tag indexes; each list keeps creation order.
  StringMap<std::vector<SceneObject*>> by_name_;
  StringMap<std::vector<SceneObject*>> by_tag_;
  std::vector<Script*> scripts_;
  std::vector<Script*> pending_starts_;
  std::vector<Component*> updatables_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::unordered_map<std::type_index, SceneSystem*> systems_by_type_;
  RoutineScheduler routines_;
  bool awake_ = false;
};

}  // namespace ph
