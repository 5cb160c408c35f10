#include "app/windowed.hpp"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/options.hpp"
#include "app/runtime.hpp"
#include "app/scenario_runner.hpp"
#include "app/window_commands.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/open_url.hpp"
#include "engine/platform/pointer_input.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/render/frame_stats.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sdl_audio.hpp"
#include "engine/render/window.hpp"
#include "game/art/hud_look.hpp"
#include "game/services.hpp"

namespace ph::app {
namespace {

constexpr const char* kLookArea = "lookarea";

std::optional<Key> key_of(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_W:
      return Key::W;
    case SDL_SCANCODE_A:
      return Key::A;
    case SDL_SCANCODE_S:
      return Key::S;
    case SDL_SCANCODE_D:
      return Key::D;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_E:
      return Key::E;
    case SDL_SCANCODE_F:
      return Key::F;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    default:
      return std::nullopt;
  }
}

class WindowedGame {
 public:
  WindowedGame(Runtime& rt, const Options& options)
      : rt_(rt),
        options_(options),
        engine_(*rt.engine),
        input_(engine_, *rt.ads, game::pointer_controls()) {
    input_.look_sensitivity = static_cast<float>(options.look_sensitivity);
    input_.invert_y = options.invert_y;
  }

  int run() {
    std::string error;
    render::Window::Options wo;
    wo.title = game::kTitle;
    wo.width = options_.width;
    wo.height = options_.height;
    // Scenarios, counted frames and screenshots draw as fast as they can.
    wo.vsync = options_.scenario.empty() && !options_.frames && options_.screenshot.empty();
    window_ = render::Window::open(wo, error);
    if (!window_) {
      std::cerr << "prankhouse: " << error << "\n"
                << "prankhouse: no window here; --headless runs the game without one\n";
      return 1;
    }
    log_info("window: ", window_->describe());
    render::RenderOptions ro;
    ro.quality = picture_quality();
    ro.materials_file = rt_.data_dir / "scenes" / "materials.json";
    log_info("window: ", render::quality_name(ro.quality), " quality");
    renderer_ = render::Renderer::create(rt_.data_dir / "fonts" / "DejaVuSans.ttf",
                                         game::hud_settings(), ro, error);
    if (!renderer_) {
      std::cerr << "prankhouse: cannot draw: " << error << "\n";
      return 1;
    }
    renderer_->set_back_buffer_kept(window_->keeps_frames());
    input_.set_window_size(window_->width(), window_->height());
    engine_.set_render_hook([this] { frame_drawn(); });
    int code = options_.scenario.empty() ? play() : scenario();
    engine_.set_render_hook(nullptr);
    // GL objects go before the context that holds them.
    audio_.reset();
    renderer_.reset();
    window_.reset();
    return code;
  }

 private:
  // --quality wins and is kept; else the kept one; else what suits the GL.
  render::Quality picture_quality() {
    constexpr std::string_view kKey = "render_quality";
    if (auto q = render::quality_named(options_.quality)) {
      engine_.store().set_string(kKey, options_.quality);
      return *q;
    }
    if (auto q = render::quality_named(engine_.store().get_string(kKey))) return *q;
    return render::default_quality(window_->describe());
  }

  // Runs inside each engine frame, after its updates.
  void frame_drawn() {
    if (playing_scenario_) poll_events(false);
    if (!drawing_) return;
    draw();
    if (shot_pending_ && engine_.time().unscaled_time() - start_time_ >= shot_after_ - 1e-9) {
      shot_pending_ = false;
      std::string error;
      if (!save(options_.screenshot, error)) {
        std::cerr << "prankhouse: " << error << "\n";
        shot_failed_ = true;
      }
      quit_ = true;
    }
    window_->swap();
  }

  void draw() {
    Scene* scene = engine_.scene();
    int w = window_->width(), h = window_->height();
    // The cameras' rays follow the window's shape: set again when the scene,
    // its objects or the window's size change.
    std::array<std::uint64_t, 4> shape{
        engine_.scene_generation(), scene ? scene->objects().size() : 0,
        static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h)};
    if (scene && h > 0 && shape != aspect_set_for_) {
      aspect_set_for_ = shape;
      float aspect = static_cast<float>(w) / static_cast<float>(h);
      for (const auto& o : scene->objects())
        for (const auto& c : o->components())
          if (auto* cam = dynamic_cast<Camera*>(c.get())) cam->aspect = aspect;
    }
    renderer_->draw(scene, rt_.ads.get(), w, h);
  }

  bool save(const std::string& file, std::string& error) {
    int w = window_->width(), h = window_->height();
    if (!render::write_png(file, w, h, renderer_->read_pixels(w, h), error)) return false;
    log_info("window: wrote ", file, " (", w, "x", h, ")");
    return true;
  }

  // The scenario command: what the window shows now, without a new frame.
  bool shoot(const std::string& file, std::string& error) {
    if (!drawing_) {
      error = "screenshot: the window was closed";
      return false;
    }
    draw();
    bool ok = save(file, error);
    window_->swap();
    return ok;
  }

  int scenario() {
    // Scenarios play as they do headless: adverts answer at once.
    rt_.ads->set_interactive(false);
    playing_scenario_ = true;
    int code = run_scenario(
        rt_, options_, [this](const std::string& f, std::string& e) { return shoot(f, e); },
        [this](ScenarioRunner& runner) {
          if (options_.screenshot.empty()) return 0;
          runner.run_seconds(options_.after.value_or(0));
          std::string error;
          if (shoot(options_.screenshot, error)) return 0;
          std::cerr << "prankhouse: " << error << "\n";
          return 1;
        });
    playing_scenario_ = false;
    return code;
  }

  int play() {
    std::string scene = options_.scene;
    if (scene.empty()) {
      // The build list's first scene is where the game starts.
      auto first = engine_.build_list().first();
      if (!first) {
        std::cerr << "prankhouse: the build list holds no scene\n";
        return 1;
      }
      scene = *first;
    }
    std::vector<std::string> errors;
    if (!engine_.load_scene_now(scene, &errors)) {
      std::cerr << "prankhouse: cannot load scene \"" << scene << "\"\n";
      for (const auto& e : errors) std::cerr << "  " << e << "\n";
      return 1;
    }
    rt_.ads->set_interactive(true);
    audio_ = std::make_unique<render::SdlAudio>();
    start_time_ = engine_.time().unscaled_time();
    shot_pending_ = !options_.screenshot.empty();
    shot_after_ = options_.after.value_or(0);
    std::vector<double> times;
    if (options_.frames) times.reserve(static_cast<std::size_t>(*options_.frames));

    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double dt = 1.0 / 60.0;
    std::int64_t frames = 0;
    while (!quit_) {
      poll_events(true);
      if (quit_) break;
      if (looking_ && !input_.touch_controls_shown()) stop_looking();
      input_.update();
      rt_.ads->update(dt);
      engine_.frame(dt);
      Uint64 now = SDL_GetPerformanceCounter();
      dt = static_cast<double>(now - last) / static_cast<double>(frequency);
      last = now;
      audio_->pump(engine_.scene(), dt);
      times.push_back(dt);
      if (options_.frames && ++frames >= *options_.frames) break;
    }
    if (options_.report_frames) {
      auto s = render::frame_stats(times);
      std::cout << std::fixed << std::setprecision(2) << "frames: " << s.frames << ", median "
                << s.median_ms << " ms, p95 " << s.p95_ms << " ms (" << window_->width() << "x"
                << window_->height() << ", " << window_->describe() << ")\n";
    }
    return shot_failed_ ? 1 : 0;
  }

  Vec2 to_pixels(float x, float y) const {
    float k = window_->pixel_ratio();
    return {x * k, y * k};
  }

  bool on_look_area(float x, float y) const {
    Scene* scene = engine_.scene();
    if (!scene || !rt_.ads->overlay().empty()) return false;
    const UiLayout& layout = input_.layout();
    if (layout.hit_test(*scene, x, y)) return false;
    const SceneObject* top =
        layout.element_at(*scene, x, y, [](const SceneObject& o) { return o.name() == kLookArea; });
    return top && top->name() == kLookArea;
  }

  // Mouse look: the cursor hides and motion turns the view.
  void start_looking(bool held, Uint8 button, float x, float y) {
    looking_ = true;
    look_held_ = held;
    look_button_ = button;
    look_from_ = {x, y};
    SDL_SetRelativeMouseMode(SDL_TRUE);
    input_.set_captured(true);
  }

  void stop_looking() {
    if (!looking_) return;
    looking_ = false;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    input_.set_captured(false);
    if (look_held_) {
      float k = window_->pixel_ratio();
      SDL_WarpMouseInWindow(window_->sdl(), static_cast<int>(look_from_.x / k),
                            static_cast<int>(look_from_.y / k));
    }
  }

  int finger_id(SDL_FingerID finger) {
    // Pointer 0 is the mouse; fingers take the ids after it.
    for (std::size_t i = 0; i < fingers_.size(); ++i)
      if (fingers_[i] == finger) return static_cast<int>(i) + 1;
    fingers_.push_back(finger);
    return static_cast<int>(fingers_.size());
  }

  void poll_events(bool play) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          if (play) {
            quit_ = true;
          } else {
            // A scenario finishes without drawing once its window is closed.
            drawing_ = false;
            SDL_HideWindow(window_->sdl());
          }
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            input_.set_window_size(window_->width(), window_->height());
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && play) {
            stop_looking();
            input_.release_all();
          }
          break;
        case SDL_KEYDOWN: {
          SDL_Keycode k = e.key.keysym.sym;
          bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
          if (!e.key.repeat && (k == SDLK_F11 || (alt && k == SDLK_RETURN))) {
            window_->toggle_fullscreen();
            break;
          }
          if (!play || e.key.repeat) break;
          if (k == SDLK_TAB) {
            if (looking_)
              stop_looking();
            else if (input_.touch_controls_shown())
              start_looking(false, 0, 0, 0);
            break;
          }
          if (k == SDLK_ESCAPE) stop_looking();
          if (auto key = key_of(e.key.keysym.scancode)) input_.key_down(*key);
          break;
        }
        case SDL_KEYUP:
          if (!play) break;
          if (auto key = key_of(e.key.keysym.scancode)) input_.key_up(*key);
          break;
        case SDL_MOUSEBUTTONDOWN: {
          if (!play || e.button.which == SDL_TOUCH_MOUSEID || looking_) break;
          Vec2 p = to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          bool controls = input_.touch_controls_shown() && rt_.ads->overlay().empty();
          if ((e.button.button == SDL_BUTTON_RIGHT && controls) ||
              (e.button.button == SDL_BUTTON_LEFT && on_look_area(p.x, p.y)))
            start_looking(true, e.button.button, p.x, p.y);
          else if (e.button.button == SDL_BUTTON_LEFT)
            input_.pointer_down(PointerInput::kMouse, p.x, p.y);
          break;
        }
        case SDL_MOUSEBUTTONUP: {
          if (!play || e.button.which == SDL_TOUCH_MOUSEID) break;
          if (looking_ && look_held_ && e.button.button == look_button_) {
            stop_looking();
            break;
          }
          Vec2 p = to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          if (e.button.button == SDL_BUTTON_LEFT) input_.pointer_up(PointerInput::kMouse, p.x, p.y);
          break;
        }
        case SDL_MOUSEMOTION: {
          if (!play || e.motion.which == SDL_TOUCH_MOUSEID) break;
          if (looking_) {
            input_.mouse_motion(static_cast<float>(e.motion.xrel),
                                static_cast<float>(e.motion.yrel));
            break;
          }
          Vec2 p = to_pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
          input_.pointer_move(PointerInput::kMouse, p.x, p.y);
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          if (!play) break;
          int id = finger_id(e.tfinger.fingerId);
          float x = e.tfinger.x * static_cast<float>(window_->width());
          float y = e.tfinger.y * static_cast<float>(window_->height());
          if (e.type == SDL_FINGERDOWN) input_.pointer_down(id, x, y);
          if (e.type == SDL_FINGERMOTION) input_.pointer_move(id, x, y);
          if (e.type == SDL_FINGERUP) {
            input_.pointer_up(id, x, y);
            fingers_[static_cast<std::size_t>(id - 1)] = -1;
          }
          break;
        }
        default:
          break;
      }
    }
  }

  Runtime& rt_;
  const Options& options_;
  Engine& engine_;
  PointerInput input_;
  std::unique_ptr<render::Window> window_;
  std::unique_ptr<render::Renderer> renderer_;
  // Only real-time play sounds; scenarios run faster than sound could.
  std::unique_ptr<render::SdlAudio> audio_;
  bool quit_ = false;
  bool drawing_ = true;
  bool playing_scenario_ = false;
  bool shot_pending_ = false;
  bool shot_failed_ = false;
  double shot_after_ = 0;
  double start_time_ = 0;
  bool looking_ = false, look_held_ = false;
  Uint8 look_button_ = 0;
  Vec2 look_from_;
  std::vector<SDL_FingerID> fingers_;
  std::array<std::uint64_t, 4> aspect_set_for_{};
};

}  // namespace

int run_windowed(Runtime& rt, const Options& options) {
  // Touches come as touches, not as a pretend mouse as well.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    std::cerr << "prankhouse: cannot start SDL: " << SDL_GetError() << "\n";
    return 1;
  }
  // A player's click opens the browser; a scripted or bot run only logs the
  // address, so tests never start one.
  OpenUrlHook previous;
  bool opens_browser = options.scenario.empty() && !options.autoplay;
  if (opens_browser)
    previous =
        set_open_url_hook([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
  int code = WindowedGame(rt, options).run();
  if (opens_browser) set_open_url_hook(std::move(previous));
  SDL_Quit();
  return code;
}

}  // namespace ph::app
