#pragma once
// The 2D layer of a frame, built without touching GL: the label over the
// aimed-at object, the scene's canvases (images, sprites, text, the
// mini-map) back to front, and the simulated adverts over everything.
#include <vector>

#include "engine/render/font.hpp"
#include "engine/render/minimap.hpp"
#include "engine/render/sprites.hpp"
#include "engine/render/ui_batch.hpp"

namespace ph {
class Scene;
class SceneObject;
class SimulatedAds;
class Image;
class TextLabel;
}  // namespace ph

namespace ph::render {

class FrameView;

class HudPainter {
 public:
  // The canvas and element the mini-map is drawn in.
  static constexpr const char* kMapCanvas = "Gameplay1minmap";
  static constexpr const char* kMapElement = "minimap view";

  HudPainter(const SpriteSheet& sprites, Font& font) : sprites_(sprites), font_(font) {}

  // Everything 2D for a frame; `scene` and `ads` may be null.
  void paint(Scene* scene, FrameView& view, const UiLayout& layout, const SimulatedAds* ads,
             UiBatch& batch);

  // Parts, for tests.
  void paint_label(const FrameView& view, const UiLayout& layout, UiBatch& batch);
  void paint_canvases(Scene& scene, FrameView& view, const UiLayout& layout, UiBatch& batch);
  void paint_ads(const SimulatedAds& ads, const UiLayout& layout, UiBatch& batch);

  void text(std::string_view text, const ScreenRect& box, float size_px, std::string_view align,
            Color color, UiBatch& batch);

 private:
  void image(const SceneObject& o, const Image& img, const ScreenRect& r, UiBatch& batch);
  void panel(const Sprite& s, const ScreenRect& r, float border_px, Color c, UiBatch& batch);

  const SpriteSheet& sprites_;
  Font& font_;
  MiniMap map_;
  std::vector<PlacedGlyph> glyphs_;
};

}  // namespace ph::render
