#pragma once
// The desktop window: SDL with an OpenGL ES 3.0 context. Only the windowed
// program uses it; events are read by the program itself.
#include <memory>
#include <string>

struct SDL_Window;

namespace ph::render {

class Window {
 public:
  struct Options {
    std::string title;
    int width = 1280, height = 720;
    bool resizable = true;
    // Wait for the display between frames; off to draw as fast as it can.
    bool vsync = true;
  };

  // Null with `error` set when there is no display or no GL ES 3 context.
  static std::unique_ptr<Window> open(const Options& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  // The drawable size in pixels (larger than the window's on dense screens).
  int width() const;
  int height() const;
  // Window coordinates (as events give them) to drawable pixels.
  float pixel_ratio() const;

  void swap();
  // Whether what was drawn stays in the back buffer across a swap (a
  // copying swap, as Mesa's software renderer does). Tried out by drawing two
  // colours; call it before the first frame.
  bool keeps_frames();
  void set_vsync(bool on);
  void toggle_fullscreen();
  bool fullscreen() const;
  // "OpenGL ES 3.2 Mesa ... (llvmpipe ...)".
  std::string describe() const;

 private:
  Window(SDL_Window* window, void* context) : window_(window), context_(context) {}
  SDL_Window* window_;
  void* context_;
};

}  // namespace ph::render
