#pragma once
// The mini-map: the house floor the player is on, seen from above with +Z
// up and +X right, centred on the player, with his heading and the
// teacher's position. Floors and walls come from the scene's static box
// colliders (and the colours of their MeshRenderers), gathered once a scene.
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/ui_layout.hpp"

namespace ph {
class Scene;
}

namespace ph::render {

class FrameView;
class UiBatch;
struct Sprite;

struct MapPiece {
  Vec2 corners[4];  // world x, z
  Color color;
};

class MiniMap {
 public:
  // Each floor's height band: ground y 0..3, upper 3.2..6.2.
  static constexpr float kFloorBase[2] = {0.0f, 3.2f};
  static constexpr float kStoreyHeight = 3.0f;
  // Metres across the map's rect.
  static constexpr float kSpan = 30.0f;

  // Which floor a height is on: 0 ground, 1 upper.
  static int floor_at(float y);

  // What each floor shows, gathered from `scene` if it changed.
  const std::vector<MapPiece>& pieces(Scene& scene, int floor);

  struct Markers {
    const Sprite* dot = nullptr;
    const Sprite* arrow = nullptr;
  };
  // Draws into `rect` (window pixels), clipped to it.
  void draw(Scene& scene, FrameView& view, const ScreenRect& rect, const Markers& markers,
            UiBatch& batch);

 private:
  void gather(Scene& scene);

  std::uint64_t generation_ = ~0ull;
  const Scene* scene_ = nullptr;
  std::vector<MapPiece> floors_[2];
};

}  // namespace ph::render
