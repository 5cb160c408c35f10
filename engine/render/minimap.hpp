#pragma once
// The mini-map: the floor the followed object is on, seen from above with +Z
// up and +X right, centred on it, with the markers the game hands in.
// Floors and walls come from the scene's static box colliders (and the
// colours of their MeshRenderers), gathered once a scene.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/ui_layout.hpp"

namespace ph {
class Scene;
}

namespace ph::render {

class FrameView;
class UiBatch;
class SpriteSheet;

// A mark on the map for one scene object.
struct MapMarker {
  std::string tag;   // the active object with this tag,
  std::string name;  // or, without a tag, with this name
  std::string sprite;
  Color color{1, 1, 1, 1};
  float metres = 1;       // its size on the map,
  float min_pixels = 10;  // but never smaller than this
  // The map centres on it: it sits at the centre (also while its object is
  // missing), turned to where the view looks.
  bool followed = false;
  float other_floor_alpha = 1;  // its alpha while it is on the other floor
};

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

  // Draws into `rect` (window pixels), clipped to it, the markers in order;
  // a marker whose sprite is not in `sprites` is left out.
  void draw(Scene& scene, FrameView& view, const ScreenRect& rect,
            std::span<const MapMarker> markers, const SpriteSheet& sprites, UiBatch& batch);

 private:
  void gather(Scene& scene);

  std::uint64_t generation_ = ~0ull;
  const Scene* scene_ = nullptr;
  std::vector<MapPiece> floors_[2];
};

}  // namespace ph::render
