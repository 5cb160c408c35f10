#pragma once
// Draws a frame with OpenGL ES 3.0: the scene from its drawing camera (the
// rooms' still boxes as meshes merged once per scene, with their light baked
// in; what moves as one instanced draw per shape; see-through things last;
// then the sky where nothing else was drawn), then the 2D layer, drawn into a
// picture of its own only when it changes and laid over the frame where it
// has something to show. Create it with the context current and destroy it
// before the context goes.
//
// Two qualities: low lights each vertex, maps one plane of the material per
// face and draws the scene at half the window's size, stretched over it;
// high lights each pixel, blends the material's three planes, adds the sun's
// shadow map and draws at the window's size.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/hud.hpp"
#include "engine/ui/ui_focus.hpp"

namespace ph {
class Scene;
class SimulatedAds;
}  // namespace ph

namespace ph::render {

enum class Quality { low, high };
// "low" or "high"; nothing for another word.
std::optional<Quality> quality_named(std::string_view name);
const char* quality_name(Quality q);
// The default: low on a software rasteriser (its GL renderer string names
// llvmpipe, softpipe or swrast), high on a graphics card.
Quality default_quality(std::string_view gl_renderer);

// The size the 3D scene is drawn at in a window of this size: `low_scale`
// of it at low quality, where a software rasteriser pays for every pixel (at
// least one pixel, at most the window); the HUD keeps the window's pixels.
struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};
inline constexpr float kLowSceneScale = 0.5f;
PixelSize scene_size(Quality q, float low_scale, int width, int height);

struct RenderOptions {
  Quality quality = Quality::low;
  float low_scale = kLowSceneScale;  // see scene_size()
  // scenes/materials.json; empty: every surface plain.
  std::filesystem::path materials_file;
};

class Renderer {
 public:
  static constexpr float kSky[3] = {0.56f, 0.74f, 0.92f};

  // Null with `error` set if the font, the materials or the shaders fail.
  static std::unique_ptr<Renderer> create(const std::filesystem::path& font_file, HudSettings hud,
                                          const RenderOptions& options, std::string& error);
  static std::unique_ptr<Renderer> create(const std::filesystem::path& font_file, HudSettings hud,
                                          std::string& error) {
    return create(font_file, std::move(hud), RenderOptions{}, error);
  }
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // A whole frame into the current framebuffer; `scene` and `ads` may be null.
  void draw(Scene* scene, const SimulatedAds* ads, int width, int height);
  // The ring round the focused button in the frames from now on; nothing:
  // none.
  void set_focus_ring(std::optional<FocusRing> ring);
  // The sky colour only.
  void clear(int width, int height);
  // Where the window keeps what was drawn across a swap (Window::keeps_frames),
  // a frame that would look like the last one is not drawn again.
  void set_back_buffer_kept(bool kept);
  // The next frame is drawn whatever it shows (after something else drew).
  void forget_frame();
  // What the framebuffer holds, RGB, top row first.
  std::vector<std::uint8_t> read_pixels(int width, int height) const;

  Quality quality() const;
  void set_quality(Quality q);
  void set_low_scale(float scale);

  struct Stats {
    std::size_t instances = 0, draws = 0, ui_vertices = 0;
    std::size_t static_triangles = 0;  // of the merged meshes drawn
    bool hud_redrawn = false;
    bool scene_redrawn = false;  // else the last picture of the scene stood
  };
  const Stats& last_frame() const { return stats_; }

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  Stats stats_;
};

// Writes RGB pixels (top row first) as a PNG; false with `error` on failure.
bool write_png(const std::filesystem::path& file, int width, int height,
               const std::vector<std::uint8_t>& rgb, std::string& error);

}  // namespace ph::render
