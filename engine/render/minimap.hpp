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

// The storeys the map tells apart and how much of the world it shows.
struct MapLayout {
  std::vector<float> floor_bases{0.0f};  // each floor's ground height, lowest first
  float storey_height = 3.0f;            // a floor's band runs from its base this far up
  float span = 30.0f;                    // metres across the map's rect
};

struct MapPiece {
  Vec2 corners[4];  // world x, z
  Color color;
};

class MiniMap {
 public:
  explicit MiniMap(MapLayout layout = {});

  // Which floor a height is on, 0 the lowest: the one whose band it is in,
  // or nearest to between two bands.
  int floor_at(float y) const;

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
  MapLayout layout_;
  std::vector<std::vector<MapPiece>> floors_;  // one list a floor
};

}  // namespace ph::render
