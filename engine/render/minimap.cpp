/*
 * Draws a floor plan of the scene with markers on top. Box colliders are sorted into flat pieces
 * per floor, and each draw picks the floor of the followed object or the camera, fills that
 * floor's pieces around that point and then lays the sprites over them. The pieces are kept until
 * the scene or its generation changes, so a collider altered in between keeps its old shape on the
 * map.
 */
#include "engine/render/minimap.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/camera.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/frame_view.hpp"
#include "engine/render/sprites.hpp"
#include "engine/render/ui_batch.hpp"
#include "engine/visual/mesh_renderer.hpp"

namespace ph::render {
namespace {

constexpr Color kWall{0.1f, 0.1f, 0.12f, 1};
constexpr Color kBareFloor{0.55f, 0.55f, 0.55f, 1};

// The cross product of the two edges that meet at corner 0, which holds for turned pieces too.
float area(const MapPiece& p) {
  Vec2 a = p.corners[1] - p.corners[0], b = p.corners[3] - p.corners[0];
  return std::fabs(a.x * b.y - a.y * b.x);
}

}  // namespace

MiniMap::MiniMap(MapLayout layout) : layout_(std::move(layout)) {
  // At least one floor must exist, because pieces() clamps its index to floors_.size() - 1.
  if (layout_.floor_bases.empty()) layout_.floor_bases.push_back(0);
  floors_.resize(layout_.floor_bases.size());
}

int MiniMap::floor_at(float y) const {
  const auto& bases = layout_.floor_bases;
  int floor = 0;
  // The last match wins, so bases must be listed from the lowest up. With bases 0 and 3 and a
  // storey height of 2.6 the change comes at 2.8; anything lower, even below the ground, counts as
  // floor 0.
  for (std::size_t f = 1; f < bases.size(); ++f) {
    // Halfway between the top of the band below and this floor's base.
    if (y >= (bases[f - 1] + layout_.storey_height + bases[f]) / 2) floor = static_cast<int>(f);
  }
  return floor;
}

void MiniMap::gather(Scene& scene) {
  for (auto& f : floors_) f.clear();
  std::vector<std::vector<MapPiece>> walls(floors_.size());
  for (const auto& owned : scene.objects()) {
    const SceneObject& o = *owned;
    if (!o.active_in_scene()) continue;
    const auto* box = o.get<BoxCollider>();
    // Static geometry only: what moves or opens is not the building's shape.
    if (!box || !box->enabled() || box->is_trigger || box->layer == kMovableLayer ||
        box->attached_rigidbody())
      continue;
    Vec3 s = scale(box->size, o.lossy_scale()) * 0.5f;
    Quat r = box->world_rotation();
    Vec3 ax = r.right() * s.x, ay = r.up() * s.y, az = r.forward() * s.z;
    Vec3 c = box->world_center();
    // Adding up the vertical parts of the three half axes gives the full reach of a tilted box.
    float half_h = std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y);
    float bottom = c.y - half_h, top = c.y + half_h;
    // The footprint from the two axes that lie flattest.
    const Vec3 axes[3] = {ax, ay, az};
    int up = 0;
    for (int i = 1; i < 3; ++i)
      if (std::fabs(axes[i].y) > std::fabs(axes[up].y)) up = i;
    // The steepest axis is left out and the other two span the footprint. The corners go round in
    // order, which area() relies on.
    Vec3 a = axes[(up + 1) % 3], b = axes[(up + 2) % 3];
    MapPiece piece{{{c.x - a.x - b.x, c.z - a.z - b.z},
                    {c.x + a.x - b.x, c.z + a.z - b.z},
                    {c.x + a.x + b.x, c.z + a.z + b.z},
                    {c.x - a.x + b.x, c.z - a.z + b.z}},
                   kWall};
    for (std::size_t f = 0; f < floors_.size(); ++f) {
      float base = layout_.floor_bases[f];
      // A slab up to 0.6 thick with its top within 0.25 of the base is floor; a box at least 1
      // tall that spans the height base + 1.2 is wall. Each floor is tested separately, so a tall
      // wall can appear on several.
      if (top - bottom <= 0.6f && std::fabs(top - base) <= 0.25f) {
        const auto* mr = o.get<MeshRenderer>();
        piece.color = mr && mr->enabled() ? mr->color : kBareFloor;
        piece.color.a = 1;
        floors_[f].push_back(piece);
      } else if (top - bottom >= 1.0f && bottom <= base + 1.2f && top >= base + 1.2f) {
        piece.color = kWall;
        walls[f].push_back(piece);
      }
    }
  }
  for (std::size_t f = 0; f < floors_.size(); ++f) {
    // Big floors (gardens) first, so rooms lie on top of them.
    std::sort(floors_[f].begin(), floors_[f].end(),
              [](const MapPiece& x, const MapPiece& y) { return area(x) > area(y); });
    // Walls go last because draw() fills in this order and floors would cover them.
    floors_[f].insert(floors_[f].end(), walls[f].begin(), walls[f].end());
  }
}

const std::vector<MapPiece>& MiniMap::pieces(Scene& scene, int floor) {
  std::uint64_t generation = scene.engine().scene_generation();
  if (&scene != scene_ || generation != generation_) {
    scene_ = &scene;
    generation_ = generation;
    gather(scene);
  }
  return floors_[static_cast<std::size_t>(
      std::clamp(floor, 0, static_cast<int>(floors_.size()) - 1))];
}

namespace {

const SceneObject* marked(Scene& scene, const MapMarker& m) {
  return m.tag.empty() ? scene.find(m.name) : scene.find_with_tag(m.tag);
}

}  // namespace

void MiniMap::draw(Scene& scene, FrameView& view, const ScreenRect& rect,
                   std::span<const MapMarker> markers, const SpriteSheet& sprites, UiBatch& batch) {
  const SceneObject* followed = nullptr;
  for (const MapMarker& m : markers) {
    if (!m.followed) continue;
    followed = marked(scene, m);
    break;
  }
  Camera* eye = main_camera(scene);
  // Without a followed object the map centres on the camera, and without either on the world
  // origin.
  Vec3 at =
      followed ? view.world(*followed).origin : (eye ? view.world(eye->object()).origin : Vec3{});
  Vec3 heading = eye ? eye->object().forward() : (followed ? followed->forward() : Vec3{0, 0, 1});
  int floor = floor_at(at.y);

  const ScreenRect& inner = rect;
  if (inner.w <= 0 || inner.h <= 0) return;
  // A span of 20 across 200 pixels gives 10 pixels per metre. Below, z is subtracted, so larger z
  // has a smaller screen y.
  float ppm = inner.w / layout_.span;
  Vec2 centre{inner.x + inner.w / 2, inner.y + inner.h / 2};
  auto screen = [&](Vec2 xz) {
    return Vec2{centre.x + (xz.x - at.x) * ppm, centre.y - (xz.y - at.z) * ppm};
  };

  batch.set_clip(inner);
  for (const MapPiece& p : pieces(scene, floor)) {
    const Vec2 corners[4] = {screen(p.corners[0]), screen(p.corners[1]), screen(p.corners[2]),
                             screen(p.corners[3])};
    batch.fill(corners, p.color);
  }
  for (const MapMarker& m : markers) {
    const Sprite* sprite = sprites.find(m.sprite);
    if (!sprite) continue;
    float d = std::max(m.min_pixels, m.metres * ppm);
    // The map is centred on the first followed object, so this sprite goes to the middle without a
    // lookup. The angle is 0 when facing +z and 90 when facing +x.
    if (m.followed) {
      float degrees = std::atan2(heading.x, heading.z) * kRadToDeg;
      batch.turned(centre, {d, d}, degrees, sprite->cell, m.color);
      continue;
    }
    const SceneObject* o = marked(scene, m);
    if (!o) continue;
    Vec3 w = view.world(*o).origin;
    Color c = m.color;
    if (floor_at(w.y) != floor) c.a = m.other_floor_alpha;
    Vec2 p = screen({w.x, w.z});
    batch.rect({p.x - d / 2, p.y - d / 2, d, d}, sprite->cell, c);
  }
  // Lifts the clip so that what is added to the batch later is not cut to the map.
  batch.set_clip(std::nullopt);
}

}  // namespace ph::render
