#pragma once
// The HUD is drawn into a picture of its own only when it changes, and laid
// over each frame only where it has something: this tells a change (a hash
// of what the batch holds) and where that is (squares of the window).
#include <cstdint>
#include <vector>

#include "engine/render/ui_batch.hpp"

namespace ph::render {

class HudCover {
 public:
  static constexpr int kTile = 16;  // pixels

  // The same for the same vertices, draws and clips.
  static std::uint64_t hash(const UiBatch& batch);
  // Two triangles (x, y pairs in 0..1 of the window, y down) for each run of
  // tiles that a quad of the batch touches, after its clip.
  static void squares(const UiBatch& batch, int width, int height, std::vector<float>& out);
};

}  // namespace ph::render
