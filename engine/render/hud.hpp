#pragma once
// The 2D layer of a frame, built without touching GL: the label over the
// aimed-at object, the scene's canvases (images, sprites, text, the
// mini-map) back to front, and the simulated adverts over everything.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/font.hpp"
#include "engine/render/minimap.hpp"
#include "engine/render/sprites.hpp"
#include "engine/render/ui_batch.hpp"
#include "engine/ui/ui_focus.hpp"

namespace ph {
class Scene;
class SceneObject;
class SimulatedAds;
class Image;
class TextLabel;
}  // namespace ph

namespace ph::render {

class FrameView;

// What the game tells the HUD.
struct HudSettings {
  // The element the mini-map is drawn in, and the canvas it sits on; empty:
  // no mini-map.
  std::string map_canvas;
  std::string map_element;
  std::vector<MapMarker> map_markers;
  MapLayout map_layout;
  // Share of the element's shorter side its frame takes on each edge; the map
  // draws inside it.
  float map_frame = 0;
  // The game's sprites, drawn after the engine's own.
  std::span<const SpriteDesign> sprites;
};

class HudPainter {
 public:
  HudPainter(const SpriteSheet& sprites, Font& font, HudSettings settings)
      : sprites_(sprites),
        font_(font),
        settings_(std::move(settings)),
        map_(settings_.map_layout) {}

  // The button a keyboard or controller has in focus, ringed over
  // everything; nothing: no ring.
  void set_focus(std::optional<FocusRing> ring) { focus_ = std::move(ring); }

  // Everything 2D for a frame; `scene` and `ads` may be null.
  void paint(Scene* scene, FrameView& view, const UiLayout& layout, const SimulatedAds* ads,
             UiBatch& batch);

  // Parts, for tests.
  void paint_label(const FrameView& view, const UiLayout& layout, UiBatch& batch);
  void paint_canvases(Scene& scene, FrameView& view, const UiLayout& layout, UiBatch& batch);
  void paint_ads(const SimulatedAds& ads, const UiLayout& layout, UiBatch& batch);
  void paint_focus(const FocusRing& ring, const UiLayout& layout, UiBatch& batch);

  void text(std::string_view text, const ScreenRect& box, float size_px, std::string_view align,
            Color color, UiBatch& batch);

 private:
  void image(const SceneObject& o, const Image& img, const ScreenRect& r, UiBatch& batch);
  void panel(const Sprite& s, const ScreenRect& r, float border_px, Color c, UiBatch& batch);

  const SpriteSheet& sprites_;
  Font& font_;
  HudSettings settings_;
  MiniMap map_;
  std::vector<PlacedGlyph> glyphs_;
  std::optional<FocusRing> focus_;
};

}  // namespace ph::render
