/*
 * Opens an SDL window with an OpenGL ES 3.0 context and ties the lifetime of both, and of SDL's
 * video subsystem, to one object. Opening either completes every step or undoes the earlier ones
 * and passes on SDL's message. Sizes are asked from SDL at each call, so they follow resizing and
 * fullscreen changes. The GL calls act on the current context, which creating the context makes
 * this window's.
 */
#include "engine/render/window.hpp"

#include <SDL.h>

#include <cstdlib>

#include "engine/render/gl.hpp"

namespace ph::render {

std::unique_ptr<Window> Window::open(const Options& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  // Attributes apply to windows and contexts created afterwards, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       options.width, options.height, flags);
  if (!window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error = std::string("cannot get an OpenGL ES 3.0 context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // From here the destructor does the teardown. set_vsync needs a current context, which
  // SDL_GL_CreateContext has just provided.
  std::unique_ptr<Window> w(new Window(window, context));
  w->set_vsync(options.vsync);
  return w;
}

Window::~Window() {
  // Reverse order of opening: the context, then its window, then the video subsystem.
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

float Window::pixel_ratio() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // A window 1280 wide with 2560 drawable pixels gives 2; a zero width gives 1 instead of dividing
  // by zero.
  return w > 0 ? static_cast<float>(width()) / static_cast<float>(w) : 1.0f;
}

void Window::swap() {
  SDL_GL_SwapWindow(window_);
}

bool Window::keeps_frames() {
  int w = width(), h = height();
  if (w <= 0 || h <= 0) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  // Two shades of the sky, so the test does not flash.
  const float first = 0.50f, second = 0.56f;
  for (float red : {first, second}) {
    glClearColor(red, 0.74f, 0.92f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    swap();
  }
  // The zeros remain if the read fails, which then counts as not kept. A kept buffer reads 142 or
  // 143 (0.56 * 255 = 142.8); the older shade reads about 128, well outside the tolerance of 1.
  unsigned char px[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // A flipping swap hands back the older buffer (or nothing defined).
  return std::abs(static_cast<int>(px[0]) - static_cast<int>(second * 255)) <= 1 &&
         glGetError() == GL_NO_ERROR;
}

void Window::set_vsync(bool on) {
  // Adaptive sync where there is one, plain sync otherwise.
  if (!on || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::toggle_fullscreen() {
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::string Window::describe() const {
  auto text = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "?");
  };
  return text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
}

}  // namespace ph::render
