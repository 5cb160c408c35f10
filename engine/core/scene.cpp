/*
 * Creates a scene's objects, keeps them indexed by name and tag, and runs the hooks of their
 * scripts, components and systems. The scene is built first; awaken() then attaches and enables
 * its components, and later ones are attached as they arrive. A script that goes live is queued,
 * started by run_starts(), and only then reached by run_physics_step() and run_ticks(). Objects
 * report changes of name, tag and activity back to the scene, so name and tag lookups need no scan
 * of objects_.
 */
#include "engine/core/scene.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/live_counts.hpp"
#include "engine/core/script.hpp"

namespace ph {
namespace {

// Keeps the list sorted by id, so a renamed or retagged object returns to its creation-order
// place: 5 goes between 4 and 7 in {1, 4, 7}. Lookups that return the first match rely on this.
void insert_by_id(std::vector<SceneObject*>& list, SceneObject* o) {
  auto at = std::lower_bound(list.begin(), list.end(), o,
                             [](SceneObject* a, SceneObject* b) { return a->id() < b->id(); });
  list.insert(at, o);
}

std::vector<Scene::SystemFactory>& system_factories() {
  static std::vector<Scene::SystemFactory> factories;
  return factories;
}

}  // namespace

void Scene::add_system_factory(SystemFactory factory) {
  system_factories().push_back(factory);
}

Scene::Scene(Engine& engine, std::string name, int build_index)
    : engine_(&engine),
      name_(std::move(name)),
      build_index_(build_index),
      routines_(engine.time()) {
  live::scenes.fetch_add(1, std::memory_order_relaxed);
  // Runs last, when the members a factory reaches through the scene are already built. Factories
  // added later do not affect this scene.
  for (SystemFactory f : system_factories()) f(*this);
}

Scene::~Scene() {
  live::scenes.fetch_sub(1, std::memory_order_relaxed);
  // Routines first (their frames point into objects), then the objects, whose
  // components may still unregister from the systems, then the systems.
  routines_.stop_all();
  // Has to be explicit: implicit destruction goes in reverse order of declaration and would
  // destroy systems_ before objects_.
  objects_.clear();
  systems_by_type_.clear();
  systems_.clear();
}

SceneObject& Scene::create(std::string name, SceneObject* parent) {
  auto id = static_cast<std::uint32_t>(objects_.size());
  objects_.push_back(std::make_unique<SceneObject>(*this, id, std::move(name)));
  SceneObject& o = *objects_.back();
  index_name(o);
  index_tag(o);
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
    // Set directly, because a new object has no components or children to notify. Under an
    // inactive parent it starts out inactive in the scene.
    o.active_in_scene_ = parent->active_in_scene_ && o.active_;
  }
  return o;
}

SceneObject* Scene::find(std::string_view name) const {
  auto it = by_name_.find(name);
  if (it == by_name_.end()) return nullptr;
  for (SceneObject* o : it->second)
    if (o->active_in_scene()) return o;
  return nullptr;
}

SceneObject* Scene::find_any(std::string_view name) const {
  auto it = by_name_.find(name);
  // A rename can leave an empty list under the old name, hence the test before front().
  return it == by_name_.end() || it->second.empty() ? nullptr : it->second.front();
}

std::size_t Scene::count_named(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? 0 : it->second.size();
}

SceneObject* Scene::find_with_tag(std::string_view tag) const {
  auto it = by_tag_.find(tag);
  if (it == by_tag_.end()) return nullptr;
  for (SceneObject* o : it->second)
    if (o->active_in_scene()) return o;
  return nullptr;
}

std::vector<SceneObject*> Scene::find_all_with_tag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  auto it = by_tag_.find(tag);
  if (it == by_tag_.end()) return out;
  for (SceneObject* o : it->second)
    if (o->active_in_scene()) out.push_back(o);
  return out;
}

// Returns the index's own list, so a set_tag() or create() during a loop over it may change or
// reallocate it.
const std::vector<SceneObject*>& Scene::tagged(std::string_view tag) const {
  static const std::vector<SceneObject*> kNone;
  auto it = by_tag_.find(tag);
  return it == by_tag_.end() ? kNone : it->second;
}

SceneObject* Scene::find_path(std::string_view path) const {
  auto all = find_path_all(path);
  return all.empty() ? nullptr : all.front();
}

// Starts from the objects that bear the last part's name and climbs through their parents, so
// "hall/door" matches a door directly under a hall at whatever depth. With a leading slash the
// hall must also be a root. An empty path or "/" yields nothing, and a single trailing slash is
// ignored.
std::vector<SceneObject*> Scene::find_path_all(std::string_view path) const {
  std::vector<SceneObject*> out;
  bool anchored = !path.empty() && path.front() == '/';
  if (anchored) path.remove_prefix(1);
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  if (parts.empty()) return out;
  auto it = by_name_.find(parts.back());
  if (it == by_name_.end()) return out;
  // The path names the object and its nearest parents, upward.
  for (SceneObject* candidate : it->second) {
    const SceneObject* o = candidate;
    bool ok = true;
    for (std::size_t i = parts.size(); i-- > 0;) {
      if (!o || o->name() != parts[i]) {
        ok = false;
        break;
      }
      if (i > 0) o = o->parent();
    }
    // o now stands on the object matched by the first part; after a failed walk it may be null, so
    // ok is tested first.
    if (ok && anchored && o->parent()) ok = false;
    if (ok) out.push_back(candidate);
  }
  return out;
}

std::size_t Scene::count_tagged(std::string_view tag) const {
  auto it = by_tag_.find(tag);
  return it == by_tag_.end() ? 0 : it->second.size();
}

void Scene::index_name(SceneObject& o) {
  insert_by_id(by_name_[o.name()], &o);
}
void Scene::unindex_name(SceneObject& o, const std::string& old_name) {
  auto it = by_name_.find(old_name);
  if (it != by_name_.end()) std::erase(it->second, &o);
}
void Scene::index_tag(SceneObject& o) {
  insert_by_id(by_tag_[o.tag()], &o);
}
void Scene::unindex_tag(SceneObject& o, const std::string& old_tag) {
  auto it = by_tag_.find(old_tag);
  if (it != by_tag_.end()) std::erase(it->second, &o);
}

// Before awaken() a script is only recorded and no hook runs; afterwards on_attach() runs at once,
// ahead of going live.
void Scene::component_attached(Component& c) {
  if (auto* s = dynamic_cast<Script*>(&c)) scripts_.push_back(s);
  if (awake_) {
    c.on_attach();
    c.refresh_live();
  }
}

// start_queued_ keeps a script that is switched off and on before run_starts() from being queued
// twice.
void Scene::component_went_live(Component& c) {
  if (auto* s = dynamic_cast<Script*>(&c); s && !s->started_ && !s->start_queued_) {
    s->start_queued_ = true;
    pending_starts_.push_back(s);
  }
}

void Scene::object_left_scene(SceneObject& o) {
  for (const auto& c : o.components())
    if (auto* s = dynamic_cast<Script*>(c.get())) routines_.stop_owned_by(s);
}

void Scene::awaken() {
  if (awake_) return;
  awake_ = true;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    auto& comps = objects_[i]->components_;
    for (std::size_t j = 0; j < comps.size(); ++j) comps[j]->on_attach();
  }
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    auto& comps = objects_[i]->components_;
    for (std::size_t j = 0; j < comps.size(); ++j) comps[j]->refresh_live();
  }
  for (auto& s : systems_) s->scene_ready();
}

void Scene::run_physics_step() {
  // The count is fixed up front and scripts are reached by index, because a hook may add scripts
  // and reallocate the vector; those wait for the next step.
  const std::size_t n = scripts_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Script* s = scripts_[i];
    if (s->live() && s->started_) s->physics_step();
  }
  double dt = engine_->time().fixed_delta_time();
  // Contact callbacks may add a system; walk by index.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixed_step(dt);
}

void Scene::run_starts() {
  // A start may wake further scripts; they start in this same pass.
  while (!pending_starts_.empty()) {
    std::vector<Script*> batch;
    batch.swap(pending_starts_);
    for (Script* s : batch) {
      // Cleared before the live test, so a script switched off while waiting can be queued again
      // later. started_ is set before start(), so a script that toggles itself inside start() is
      // not queued a second time.
      s->start_queued_ = false;
      if (!s->live() || s->started_) continue;
      s->started_ = true;
      s->start();
    }
  }
}

void Scene::run_ticks() {
  const std::size_t n = scripts_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Script* s = scripts_[i];
    // live() is read just before the call, so a script disabled by an earlier tick in this pass is
    // skipped.
    if (s->live() && s->started_) s->tick();
  }
}

void Scene::update_components(double dt, double unscaled_dt) {
  const std::size_t n = updatables_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = updatables_[i];
    if (c->live()) c->update(dt, unscaled_dt);
  }
}

}  // namespace ph
