/*
 * Keeps an object's name, tag, activity and transform in step with its scene and its relatives.
 * Changes run downward: moved() gives the whole subtree new stamps, and refresh_active_in_scene()
 * carries activity to components and children. World position, rotation and scale are worked out
 * on request through the parent chain and cached until the stamp changes, so code that writes a
 * local transform field must call moved() afterwards.
 */
#include "engine/core/scene_object.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

namespace ph {
namespace {

// One counter for every object, so a stamp never repeats within a run (an
// object re-parented elsewhere cannot come back to a stamp seen before).
std::uint64_t next_stamp = 0;

}  // namespace

// The first stamp is 1 while the cache stamps start at 0, so the first world read under a parent
// is worked out.
SceneObject::SceneObject(Scene& scene, std::uint32_t id, std::string name)
    : scene_(&scene), id_(id), name_(std::move(name)), transform_stamp_(++next_stamp) {
  live::objects.fetch_add(1, std::memory_order_relaxed);
}

void SceneObject::moved() {
  transform_stamp_ = ++next_stamp;
  for (SceneObject* child : children_) child->moved();
}

SceneObject::~SceneObject() {
  live::objects.fetch_sub(1, std::memory_order_relaxed);
}

void SceneObject::set_name(std::string name) {
  if (name == name_) return;
  std::string old = std::move(name_);
  // Has to be in place before index_name(), which reads the name from the object; the old name is
  // passed on to find the list to leave.
  name_ = std::move(name);
  scene_->unindex_name(*this, old);
  scene_->index_name(*this);
}

void SceneObject::set_tag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  scene_->unindex_tag(*this, old);
  scene_->index_tag(*this);
}

std::string SceneObject::path() const {
  std::string p = name_;
  for (SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

void SceneObject::set_active(bool active) {
  if (active_ == active) return;
  active_ = active;
  refresh_active_in_scene(parent_ ? parent_->active_in_scene_ : true);
}

void SceneObject::refresh_active_in_scene(bool parent_active) {
  bool now = parent_active && active_;
  // An unchanged result has nothing to pass on: switching an object on under an inactive parent
  // ends here and runs no hook.
  if (now == active_in_scene_) return;
  active_in_scene_ = now;
  if (!now) scene_->object_left_scene(*this);
  // Hooks may add components or move children; walk by index and by copy.
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->refresh_live();
  std::vector<SceneObject*> kids = children_;
  // Passes the current flag rather than `now`, since a hook may have switched this object again,
  // and skips children that a hook moved elsewhere.
  for (SceneObject* child : kids)
    if (child->parent_ == this) child->refresh_active_in_scene(active_in_scene_);
}

bool SceneObject::is_descendant_of(const SceneObject& other) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

void SceneObject::set_parent(SceneObject* parent, bool keep_world) {
  if (parent == parent_) return;
  if (parent == this || (parent && parent->is_descendant_of(*this))) {
    log_warn("scene: cannot put \"", name_, "\" under its own child \"", parent->name_, "\"");
    return;
  }
  // Read before the link changes, while the old parent chain still gives the old place.
  Vec3 world_pos = position();
  Quat world_rot = rotation();
  Vec3 world_scale = lossy_scale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keep_world) {
    set_position(world_pos);
    set_rotation(world_rot);
    // The world scale is divided by the new parent's, axis by axis: 2 under a parent of 4 becomes
    // 0.5, while under 0 it stays 2. The field is written directly, so the moved() below is what
    // refreshes the caches.
    Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3{1, 1, 1};
    auto safe_div = [](float a, float b) { return b != 0 ? a / b : a; };
    local_scale_ = {safe_div(world_scale.x, ps.x), safe_div(world_scale.y, ps.y),
                    safe_div(world_scale.z, ps.z)};
  }
  moved();
  refresh_active_in_scene(parent_ ? parent_->active_in_scene_ : true);
}

Vec3 SceneObject::transform_point(Vec3 local) const {
  Vec3 q = local_position_ + local_rotation_.rotate(scale(local_scale_, local));
  return parent_ ? parent_->transform_point(q) : q;
}

// Undoes transform_point() from the root down: offset, then rotation, then scale. With offset 1,
// scale 2 and no rotation, local 3 maps to 7 and comes back as (7 - 1) / 2 = 3. An axis with scale
// 0 comes back as 0.
Vec3 SceneObject::inverse_transform_point(Vec3 world) const {
  Vec3 p = parent_ ? parent_->inverse_transform_point(world) : world;
  Vec3 q = local_rotation_.conjugate().rotate(p - local_position_);
  auto safe_div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safe_div(q.x, local_scale_.x), safe_div(q.y, local_scale_.y),
          safe_div(q.z, local_scale_.z)};
}

Vec3 SceneObject::position() const {
  if (!parent_) return local_position_;
  if (position_stamp_ != transform_stamp_) {
    world_position_ = parent_->transform_point(local_position_);
    position_stamp_ = transform_stamp_;
  }
  return world_position_;
}

Quat SceneObject::rotation() const {
  if (!parent_) return local_rotation_;
  if (rotation_stamp_ != transform_stamp_) {
    world_rotation_ = (parent_->rotation() * local_rotation_).normalized();
    rotation_stamp_ = transform_stamp_;
  }
  return world_rotation_;
}

Vec3 SceneObject::lossy_scale() const {
  if (!parent_) return local_scale_;
  if (scale_stamp_ != transform_stamp_) {
    world_scale_ = scale(parent_->lossy_scale(), local_scale_);
    scale_stamp_ = transform_stamp_;
  }
  return world_scale_;
}

void SceneObject::set_position(Vec3 world) {
  local_position_ = parent_ ? parent_->inverse_transform_point(world) : world;
  moved();
}

void SceneObject::set_rotation(Quat world) {
  local_rotation_ =
      parent_ ? (parent_->rotation().conjugate() * world).normalized() : world.normalized();
  moved();
}

void SceneObject::rotate_y(float degrees) {
  local_rotation_ = (local_rotation_ * Quat::axis_angle({0, 1, 0}, degrees)).normalized();
  moved();
}

void SceneObject::look_at(Vec3 target) {
  Vec3 dir = target - position();
  // Too short to give a direction, so the rotation stays as it is.
  if (length(dir) < 1e-6f) return;
  set_rotation(Quat::look_rotation(dir));
}

Component* SceneObject::get(std::string_view type_name) const {
  for (const auto& c : components_)
    if (c->type_name() == type_name) return c.get();
  return nullptr;
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
  Component& ref = *component;
  // Set before component_attached(), which runs on_attach() at once in an awake scene.
  ref.object_ = this;
  components_.push_back(std::move(component));
  scene_->component_attached(ref);
  return ref;
}

}  // namespace ph
