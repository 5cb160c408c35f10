#pragma once
// Draws a frame with OpenGL ES 3.0: the scene from its drawing camera (one
// shader, one instanced draw per mesh, see-through things last), then the 2D
// layer in one draw per clip. Create it with the context current and destroy
// it before the context goes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/hud.hpp"

namespace ph {
class Scene;
class SimulatedAds;
}  // namespace ph

namespace ph::render {

class Renderer {
 public:
  static constexpr float kSky[3] = {0.56f, 0.74f, 0.92f};

  // Null with `error` set if the font or the shaders fail.
  static std::unique_ptr<Renderer> create(const std::filesystem::path& font_file, HudSettings hud,
                                          std::string& error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // A whole frame into the current framebuffer; `scene` and `ads` may be null.
  void draw(Scene* scene, const SimulatedAds* ads, int width, int height);
  // The sky colour only.
  void clear(int width, int height);
  // What the framebuffer holds, RGB, top row first.
  std::vector<std::uint8_t> read_pixels(int width, int height) const;

  struct Stats {
    std::size_t instances = 0, draws = 0, ui_vertices = 0;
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
