/*
 * Turns a scene into instance data and batches ready to draw, as one camera sees it. refresh()
 * starts a new stamp and rebuilds the flat component lists when the scene's objects have changed;
 * build() then walks those lists, add() packs each thing into one of three pending lists, and
 * sorting and batching write them to a shared instance array. World transforms are cached per
 * stamp, so an object moved after its transform was read keeps the old one until the next
 * refresh(). batches_in_view() narrows batches to what a given view can see.
 */
#include "engine/render/frame_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/materials.hpp"
#include "engine/render/occlusion.hpp"
#include "engine/visual/mesh_renderer.hpp"
#include "engine/visual/particle_system.hpp"

namespace ph::render {

// Splits each batch into runs of visible instances without moving any instance data: first 10,
// count 5, with 12 hidden, becomes {10, 2} and {13, 2}. out is cleared first, so it must not be
// the vector passed as batches.
void batches_in_view(const Mat4& vp, const std::vector<Instance>& instances,
                     const std::vector<Batch>& batches,
                     const std::function<ShapeBounds(MeshKey)>& bounds, std::vector<Batch>& out,
                     const OcclusionBuffer* occlusion) {
  out.clear();
  for (const Batch& b : batches) {
    ShapeBounds own = bounds(b.mesh);
    Vec3 mid = (own.lo + own.hi) * 0.5f, half = (own.hi - own.lo) * 0.5f;
    std::uint32_t start = 0;
    bool open = false;
    const auto end = static_cast<std::uint32_t>(
        std::min<std::size_t>(std::size_t{b.first} + b.count, instances.size()));
    for (std::uint32_t i = b.first; i < end; ++i) {
      // The shape's box in the world: its middle moved, its half-size
      // spread over the world's axes.
      const Instance& in = instances[i];
      Vec3 c, h;
      for (int k = 0; k < 3; ++k) {
        const float* row = &in.rows[static_cast<std::size_t>(k) * 4];
        c[k] = row[0] * mid.x + row[1] * mid.y + row[2] * mid.z + row[3];
        // Absolute values make the box cover the shape at any rotation: half-sizes of 1 turned 45
        // degrees about y reach 1.41 in x and z.
        h[k] = std::abs(row[0]) * half.x + std::abs(row[1]) * half.y + std::abs(row[2]) * half.z;
      }
      bool shows = box_in_view(vp, c - h, c + h) && !(occlusion && occlusion->hides(c - h, c + h));
      if (shows && !open) start = i;
      if (!shows && open) out.push_back({b.mesh, start, i - start});
      open = shows;
    }
    if (open) out.push_back({b.mesh, start, end - start});
  }
}

namespace {

// Small and stable per puff, so puffs keep their paths frame to frame.
float hash01(std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

void to_floats(const Color& c, float out[4]) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

}  // namespace

// The shape sits in the low three bits and a capsule's cap bucket above them, so bucket 3 adds 24.
// Shape values must stay below 8. Other shapes get bucket 0, which lets all instances of a shape
// share one key.
MeshKey mesh_key(Shape shape, int capsule_cap_bucket) {
  int bucket = shape == Shape::capsule ? std::clamp(capsule_cap_bucket, 1, kCapBuckets) : 0;
  return static_cast<MeshKey>(static_cast<int>(shape) | (bucket << 3));
}

Shape mesh_shape(MeshKey key) {
  return static_cast<Shape>(key & 7);
}

float capsule_cap(MeshKey key) {
  return 0.5f * static_cast<float>(key >> 3) / kCapBuckets;
}

Vec3 FrameView::sun() {
  return normalized(Vec3{0.35f, 0.85f, -0.4f});
}

// Computes a transform at most once per stamp, parents first by recursion. The returned reference
// is good only until the next call, which may grow world_.
const Affine& FrameView::world(const SceneObject& o) {
  std::size_t id = o.id();
  if (id >= world_.size()) {
    world_.resize(id + 1);
    world_stamp_.resize(id + 1, 0);
  }
  if (world_stamp_[id] != stamp_) {
    Affine local = Affine::trs(o.local_position(), o.local_rotation(), o.local_scale());
    // The parent's entry may move the vector; compute it before writing ours.
    Affine w = o.parent() ? world(*o.parent()) * local : local;
    world_[id] = w;
    world_stamp_[id] = stamp_;
  }
  return world_[id];
}

// The table is kept by pointer, so it must outlive its use here. The ground takes a layer only if
// the table gives it one other than 0.
void FrameView::set_materials(const MaterialTable* materials) {
  materials_ = materials;
  listed_scene_ = nullptr;  // names resolve again
  ground_ = {};
  if (materials_)
    if (auto layer = materials_->layer(materials_->ground()); layer && *layer != 0) {
      ground_.layer = *layer;
      ground_.scale = pack_scale(materials_->materials()[*layer].scale);
    }
}

// from carries the material and cached light; without it the instance gets layer 0 and the default
// light. adding_hand_ outranks alpha when the list is chosen.
void FrameView::add(MeshKey mesh, const Affine& model, const float color[4], float depth_bias,
                    DrawnRenderer* from) {
  Instance in;
  const Vec3 cols[4] = {model.x, model.y, model.z, model.origin};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) in.rows[r * 4 + c] = cols[c][r];
  // Alpha must round to 255 to count as opaque: 0.99 becomes 252 and goes with the see-through
  // things.
  for (int i = 0; i < 4; ++i)
    in.color[i] = static_cast<std::uint8_t>(std::lround(std::clamp(color[i], 0.0f, 1.0f) * 255));
  Received lit;
  if (from && from->object && light_) {
    DrawnRenderer& d = *from;
    // Worked out again only when the thing has moved a little.
    Vec3 moved = d.lit_at - model.origin;
    // 0.0025 is a squared distance, so light is looked up again after a move of more than 0.05
    // units.
    if (!d.lit || dot(moved, moved) > 0.0025f) {
      d.light = light_->at_object(model.origin);
      d.lit_at = model.origin;
      d.lit = true;
    }
    lit = d.light;
  }
  in.surface[0] = from ? from->layer : 0;
  in.surface[1] = from ? from->scale : 16;
  in.surface[2] = lit.sun;
  in.surface[3] = 255;
  in.light[0] = lit.lamp[0];
  in.light[1] = lit.lamp[1];
  in.light[2] = lit.lamp[2];
  in.light[3] = lit.sky;
  float depth = dot(model.origin - eye_, forward_) + depth_bias;
  if (adding_hand_)
    pending_hand_.push_back({mesh, depth, in});
  else if (in.color[3] >= 255)
    pending_opaque_.push_back({mesh, depth, in});
  else
    pending_transparent_.push_back({mesh, depth, in});
}

// Makes fresh entries, so light cached in the old ones is looked up again. Material names are
// turned into layers here, once per rebuild.
void FrameView::make_lists(Scene& scene) {
  ++generation_;
  drawn_.clear();
  particles_.clear();
  cameras_.clear();
  lamps_.clear();
  listed_.clear();
  listed_components_.clear();
  listed_scene_ = &scene;
  listed_generation_ = scene.engine().scene_generation();
  for (const auto& owned : scene.objects()) {
    const SceneObject& o = *owned;
    listed_.push_back(&o);
    listed_components_.push_back(o.components().size());
    for (const auto& c : o.components()) {
      const Component* comp = c.get();
      if (const auto* mr = dynamic_cast<const MeshRenderer*>(comp)) {
        DrawnRenderer d;
        d.object = &o;
        d.renderer = mr;
        if (materials_ && !mr->material.empty()) {
          if (auto layer = materials_->layer(mr->material)) {
            d.layer = *layer;
            d.scale = pack_scale(materials_->materials()[*layer].scale);
          } else {
            log_warn("render: ", o.path(), ": no material \"", mr->material,
                     "\" in materials.json; drawn plain");
          }
        }
        drawn_.push_back(d);
      } else if (const auto* ps = dynamic_cast<const ParticleSystem*>(comp)) {
        particles_.push_back(ps);
      } else if (const auto* cam = dynamic_cast<const Camera*>(comp)) {
        cameras_.push_back(cam);
      } else if (const auto* lamp = dynamic_cast<const Light*>(comp)) {
        lamps_.emplace_back(&o, lamp);
      }
    }
  }
}

bool FrameView::refresh(Scene& scene) {
  ++stamp_;
  if (world_.size() < scene.objects().size()) {
    world_.resize(scene.objects().size());
    world_stamp_.resize(scene.objects().size(), 0);
  }
  bool same = listed_scene_ == &scene && listed_generation_ == scene.engine().scene_generation() &&
              listed_.size() == scene.objects().size();
  // The pointer is compared before it is followed: a listed object may be gone, but one equal to a
  // current object is alive.
  for (std::size_t i = 0; same && i < listed_.size(); ++i)
    same = listed_[i] == scene.objects()[i].get() &&
           listed_components_[i] == listed_[i]->components().size();
  if (same) return false;
  make_lists(scene);
  return true;
}

const Camera* FrameView::pick_camera() const {
  // As drawing_camera(): the first of the highest priority that is on.
  const Camera* best = nullptr;
  for (const Camera* cam : cameras_)
    if (cam->live() && (!best || cam->priority > best->priority)) best = cam;
  return best;
}

// Size scales the shape, then offset moves it within the object's own space: with size 2 and
// offset 1 along x, the point 0.5 lands at 2 before the object's transform.
Affine FrameView::model(const DrawnRenderer& d) {
  const MeshRenderer& mr = *d.renderer;
  return world(*d.object) *
         Affine{{mr.size.x, 0, 0}, {0, mr.size.y, 0}, {0, 0, mr.size.z}, mr.offset};
}

void FrameView::build(Scene& scene, float aspect) {
  instances_.clear();
  opaque_.clear();
  transparent_.clear();
  in_hand_.clear();
  pending_opaque_.clear();
  pending_transparent_.clear();
  pending_hand_.clear();
  label_.clear();
  // A caller may run refresh() first; build() uses that stamp once, and a second build without a
  // new refresh() starts its own.
  if (listed_scene_ != &scene || built_stamp_ == stamp_) refresh(scene);
  built_stamp_ = stamp_;
  camera_ = pick_camera();
  if (!camera_) return;

  const SceneObject& cam = camera_->object();
  eye_ = cam.position();
  Quat rot = cam.rotation();
  forward_ = rot.forward();
  near_clip_ = std::max(camera_->near_clip, 0.01f);
  float far_clip = std::max(camera_->far_clip, near_clip_ * 2);
  view_projection_ = perspective(camera_->fov, aspect > 0 ? aspect : 1, near_clip_, far_clip) *
                     view_matrix(eye_, rot);

  // Ground all round, a little below the gardens so they win where both are.
  // Drawn after the other boxes: wherever the house hides it, the depth test
  // skips its pixels.
  const float ground[4] = {0.38f, 0.52f, 0.30f, 1};
  // It stays centred under the eye wherever the camera goes. The bias of 1e6 puts it last among
  // the boxes and lets emit recognise it by depth.
  add(mesh_key(Shape::box), Affine{{1200, 0, 0}, {0, 1, 0}, {0, 0, 1200}, {eye_.x, -0.55f, eye_.z}},
      ground, 1e6f, &ground_);

  for (DrawnRenderer& d : drawn_) {
    if (d.merged) continue;
    const MeshRenderer* mr = d.renderer;
    if (!d.object->active_in_scene() || !mr->live() || mr->color.a <= 0.002f) continue;
    // What he holds shows only through his own eyes.
    if (mr->in_hand && !d.object->is_descendant_of(cam)) continue;
    Affine m = model(d);
    float sx = length(m.x), sy = length(m.y), sz = length(m.z);
    // A flattened axis would give no volume and, for sy, a division by zero in the capsule's cap.
    if (sx < 1e-6f || sy < 1e-6f || sz < 1e-6f) continue;
    Shape shape = shape_from_name(mr->shape);
    int bucket = 0;
    if (shape == Shape::capsule) {
      // The cap is the mean radius as a share of the height, at most one half. With sx = sz = 0.6
      // and sy = 1.8 it is 0.167, a third of the way up the buckets.
      float cap = 0.25f * (sx + sz) / sy;
      bucket = static_cast<int>(std::lround(std::min(cap, 0.5f) / 0.5f * kCapBuckets));
    }
    float color[4];
    to_floats(mr->color, color);
    adding_hand_ = mr->in_hand;
    add(mesh_key(shape, bucket), m, color, 0, &d);
    adding_hand_ = false;
  }
  // Must run before the sort, so puffs and see-through meshes mix by distance.
  gather_particles();

  // Opaque: by mesh for instancing, near first within a mesh so the depth
  // test throws away hidden pixels early. See-through: far to near.
  std::sort(pending_opaque_.begin(), pending_opaque_.end(), [](const Pending& a, const Pending& b) {
    return a.mesh != b.mesh ? a.mesh < b.mesh : a.depth < b.depth;
  });
  std::sort(pending_transparent_.begin(), pending_transparent_.end(),
            [](const Pending& a, const Pending& b) { return a.depth > b.depth; });
  auto emit = [this](const std::vector<Pending>& from, std::vector<Batch>& batches) {
    for (const Pending& p : from) {
      if (p.depth >= 1e5f) ground_index_ = static_cast<std::uint32_t>(instances_.size());
      // Only neighbours share a batch: see-through meshes A A B A give three batches, which keeps
      // the far-to-near order.
      if (batches.empty() || batches.back().mesh != p.mesh ||
          batches.back().first + batches.back().count != instances_.size())
        batches.push_back({p.mesh, static_cast<std::uint32_t>(instances_.size()), 0});
      instances_.push_back(p.instance);
      ++batches.back().count;
    }
  };
  emit(pending_opaque_, opaque_);
  emit(pending_transparent_, transparent_);
  std::sort(pending_hand_.begin(), pending_hand_.end(),
            [](const Pending& a, const Pending& b) { return a.mesh < b.mesh; });
  emit(pending_hand_, in_hand_);
  find_label(scene);
}

void FrameView::gather_particles() {
  for (const ParticleSystem* ps : particles_) {
    const SceneObject& o = ps->object();
    if (!o.active_in_scene()) continue;
    if (!ps->is_playing()) continue;
    float duration = std::max(ps->duration, 0.05f);
    float t = static_cast<float>(ps->age()) / duration;
    // With age 5 and duration 2, a looping system is at 0.5 and a single run stays at 1.
    t = ps->loop ? t - std::floor(t) : std::min(t, 1.0f);
    Vec3 origin = world(o).origin;
    for (int i = 0; i < kPuffsPerSystem; ++i) {
      auto n = static_cast<std::uint32_t>(i);
      // The offsets 0, 100, 200 and 300 draw separate numbers for angle, rise, speed and shade,
      // provided a system has at most 100 puffs.
      float a = 2 * kPi * hash01(o.id(), n);
      float rise = 0.3f + 0.7f * hash01(o.id(), n + 100);
      float speed = 0.6f + 0.8f * hash01(o.id(), n + 200);
      // Each puff starts a little later than the one before, so they stream.
      float local = std::clamp(t * 1.4f - 0.04f * static_cast<float>(i), 0.0f, 1.0f);
      Vec3 dir = normalized(Vec3{std::cos(a), rise, std::sin(a)});
      Vec3 at = origin + dir * (speed * local) + Vec3{0, 0.35f * local, 0};
      float size = 0.08f + 0.16f * local;
      float shade = 0.85f + 0.3f * hash01(o.id(), n + 300);
      // Puffs fade as they travel, and one that has not started has alpha 0 and is skipped below.
      float color[4] = {ps->color.r * shade, ps->color.g * shade, ps->color.b * shade,
                        ps->color.a * 0.85f * (1 - local) * (local > 0 ? 1.0f : 0.0f)};
      if (color[3] <= 0.004f) continue;
      add(mesh_key(Shape::sphere), Affine{{size, 0, 0}, {0, size, 0}, {0, 0, size}, at}, color);
    }
  }
}

void FrameView::find_label(Scene& scene) {
  // Only while the player looks through his own eyes.
  Camera* main = main_camera(scene);
  if (!main || main != camera_) return;
  auto hit = PhysicsWorld::of(scene).raycast(main->viewport_ray({0.5f, 0.5f}), kAimReach);
  if (!hit || !hit->collider) return;
  const SceneObject* o = &hit->collider->object();
  // Looks at the hit object, then its parent, so a collider on a child can show the label of the
  // thing it belongs to.
  for (int up = 0; up < 2 && o; ++up, o = o->parent()) {
    for (const auto& c : o->components()) {
      const auto* mr = dynamic_cast<const MeshRenderer*>(c.get());
      if (!mr || !mr->live() || mr->label.empty()) continue;
      label_ = mr->label;
      label_anchor_ =
          world(*o).point(mr->offset + Vec3{0, mr->size.y * 0.5f, 0}) + Vec3{0, 0.12f, 0};
      return;
    }
  }
}

std::optional<Vec2> FrameView::to_window(Vec3 p, float width, float height) const {
  if (!camera_) return std::nullopt;
  Vec4 clip = view_projection_ * Vec4{p.x, p.y, p.z, 1};
  if (clip.w <= 1e-4f) return std::nullopt;
  float nx = clip.x / clip.w, ny = clip.y / clip.w;
  return Vec2{(nx * 0.5f + 0.5f) * width, (0.5f - ny * 0.5f) * height};
}

}  // namespace ph::render
