#pragma once
// The HUD is drawn into a picture of its own only when it changes, and laid
// over each frame only where it has something: this tells a change (a hash
// of what the batch holds) and where that is (squares of the window).
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/ui_batch.hpp"

namespace ph::render {

class HudCover {
 public:
  static constexpr int kTile = 8;  // pixels

  // The same for the same vertices, draws and clips.
  static std::uint64_t hash(const UiBatch& batch);
  // Two triangles (x, y pairs in 0..1 of the window, y down) for each run of
  // tiles that a quad of the batch touches, after its clip.
  static void squares(const UiBatch& batch, int width, int height, std::vector<float>& out);
  // Where `now` differs from an earlier batch (its vertices and draws):
  // the box round every triangle that changed, before and after, in window
  // pixels; an empty box for none; nothing when the batches differ in
  // shape (other quads, other clips), so all of it is new.
  static std::optional<ScreenRect> changed(const std::vector<UiVertex>& before,
                                           const std::vector<UiDraw>& before_draws,
                                           const UiBatch& now);
};

}  // namespace ph::render
