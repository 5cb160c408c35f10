#include "app/windowed.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/audio_recording.hpp"
#include "app/options.hpp"
#include "app/recorder.hpp"
#include "app/runtime.hpp"
#include "app/scenario_runner.hpp"
#include "app/window_commands.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/visibility.hpp"
#include "engine/platform/desktop_controls.hpp"
#include "engine/platform/gamepad.hpp"
#include "engine/platform/open_url.hpp"
#include "engine/platform/pointer_input.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/render/frame_stats.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sdl_audio.hpp"
#include "engine/render/sdl_gamepads.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text_label.hpp"
#include "game/art/hud_look.hpp"
#include "game/meta/settingspanel.hpp"
#include "game/services.hpp"
#include "game/state/settings.hpp"

namespace ph::app {
namespace {

// Events a scenario's key, mouse and click commands push carry this window
// id, so a scenario in the window acts on them and on nothing the person at
// the machine does.
constexpr Uint32 kScriptedWindow = 0x7ec0'4d00;

class WindowedGame {
 public:
  WindowedGame(Runtime& rt, const Options& options)
      : rt_(rt),
        options_(options),
        engine_(*rt.engine),
        input_(engine_, *rt.ads, game::pointer_controls()),
        controls_(engine_, *rt.ads, input_),
        recorder_(rt.recorder) {
    input_.look_sensitivity = static_cast<float>(options.look_sensitivity);
    input_.invert_y = options.invert_y;
    controls_.set_bindings_host(&key_host_);
    controls_.capture_hook = [this](bool on, std::optional<Vec2> warp) { capture(on, warp); };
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
    if (playing_scenario_) poll_events(Accept::scripted);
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
    // The player's field of view is the play camera's.
    std::array<std::uint64_t, 2> fov_shape{engine_.scene_generation(),
                                           scene ? scene->objects().size() : 0};
    if (scene && playing_ && fov_shape != fov_set_for_) {
      fov_set_for_ = fov_shape;
      if (SceneObject* o = scene->find(game::kPlayCamera))
        if (auto* cam = o->get<Camera>()) cam->fov = static_cast<float>(settings_.fov);
    }
    if (scene && engine_.scene_generation() != help_set_for_) {
      help_set_for_ = engine_.scene_generation();
      for (const auto& o : scene->objects())
        if (o->name() == game::kHelpLabel)
          if (auto* label = o->get<TextLabel>()) label->text = game::desktop_help(shown_keys_);
    }
    renderer_->set_focus_ring(controls_.focus_ring());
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
        },
        [this](ScenarioRunner& runner) {
          runner_ = &runner;
          runner.set_device_sink([this](const DeviceEvent& d) { push(d); });
          runner.set_focus_source([this] { return controls_.focused_button(); });
        });
    runner_ = nullptr;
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
    // A recorded session plays adverts as scenarios do, answered at once, so
    // that its replay can follow.
    rt_.ads->set_interactive(!recorder_);
    playing_ = true;
    apply_settings();
    if (recorder_) {
      recorder_->scene_loaded(scene);
      controls_.set_listener(recorder_);
      if (input_.look_sensitivity != 1.0f || input_.invert_y)
        recorder_->note(
            "# played with another look sensitivity or inverted y (flags or settings): replay "
            "with the same --look-sensitivity and --invert-y");
      if (key_host_.bindings() != KeyBindings::defaults())
        recorder_->note(
            "# played with keys bound other than by default: replay with a store holding the "
            "same set_key_* keys");
    }
    audio_ = std::make_unique<render::SdlAudio>();
    audio_->set_gains(gains(settings_));
    audio_->set_wall_test(walls_between);
    start_time_ = engine_.time().unscaled_time();
    shot_pending_ = !options_.screenshot.empty();
    shot_after_ = options_.after.value_or(0);
    std::vector<double> times;
    if (options_.frames) times.reserve(static_cast<std::size_t>(*options_.frames));

    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double dt = 1.0 / 60.0;
    std::int64_t frames = 0;
    bool first = true;
    while (!quit_) {
      // A recording's first frame is the scene command's own, which takes no input.
      poll_events(recorder_ && first ? Accept::none : Accept::all);
      first = false;
      if (quit_) break;
      apply_settings();
      show_key_hints();
      // The game steps by what a scenario may replay: a stall of seconds is one
      // long frame (the engine caps its game time anyway), and a recording of
      // it must still read back.
      const double step =
          std::clamp(dt, ScenarioRunner::kMinFrameTime, ScenarioRunner::kMaxFrameTime);
      // The right stick turns by time, not by events.
      gamepad_.update(step);
      controls_.update();
      rt_.ads->update(step);
      engine_.frame(step);
      Uint64 now = SDL_GetPerformanceCounter();
      dt = static_cast<double>(now - last) / static_cast<double>(frequency);
      last = now;
      audio_->pump(engine_.scene(), dt);
      times.push_back(dt);
      if (options_.frames && ++frames >= *options_.frames) break;
    }
    controls_.set_listener(nullptr);
    pads_.close_all();
    tell_unsaved();
    if (options_.report_frames) {
      auto s = render::frame_stats(times);
      std::cout << std::fixed << std::setprecision(2) << "frames: " << s.frames << ", median "
                << s.median_ms << " ms, p95 " << s.p95_ms << " ms (" << window_->width() << "x"
                << window_->height() << ", " << window_->describe() << ")\n";
    }
    return shot_failed_ ? 1 : 0;
  }

  // Each on-screen control shows its key in a corner, made once per scene and
  // between frames (the scene's objects are not being walked then), and told
  // again when the player binds another key.
  void show_key_hints() {
    Scene* scene = engine_.scene();
    if (!scene) return;
    const KeyBindings keys = key_host_.bindings();
    if (keys != shown_keys_) {
      shown_keys_ = keys;
      help_set_for_ = ~std::uint64_t{0};
      if (engine_.scene_generation() == hints_set_for_)
        for (auto [label, key] : hint_labels_) label->text = game::key_hint(keys, key);
    }
    if (engine_.scene_generation() == hints_set_for_) return;
    hints_set_for_ = engine_.scene_generation();
    hint_labels_.clear();
    std::vector<std::pair<SceneObject*, const char*>> found;
    for (const auto& o : scene->objects())
      for (const auto& [name, key] : game::kKeyHints)
        if (o->name() == name && o->get<RectTransform>()) found.emplace_back(o.get(), key);
    for (auto [o, key] : found) {
      SceneObject& hint = scene->create(o->name() + " key", o);
      auto& rt = hint.add<RectTransform>();
      rt.anchor = {1, 0};
      rt.offset = {-26, 12};
      rt.size = {52, 22};
      auto& label = hint.add<TextLabel>();
      label.text = game::key_hint(keys, key);
      hint_labels_.emplace_back(&label, key);
      label.font_size = 16;
      label.color = {1, 0.9f, 0.3f, 1};
    }
  }

  static BusGains gains(const game::Settings& s) { return bus_gains(s); }

  // The player's stored settings; the flags override them for this run.
  // Read every frame, so a change in the settings panel takes at once.
  void apply_settings() {
    std::vector<std::string> bad;
    game::Settings s = game::read_settings(engine_.store(), &bad);
    bool was_fullscreen = settings_.fullscreen;
    if (!settings_read_) {
      settings_read_ = true;
      for (const auto& key : bad)
        log_warn("settings: \"", key, "\" held a value the game cannot use; using its default");
    } else if (s == settings_) {
      return;
    }
    settings_ = s;
    fov_set_for_ = {};
    if (audio_) audio_->set_gains(gains(s));
    if (!options_.look_given) {
      input_.look_sensitivity = static_cast<float>(s.look) / 100.0f;
      input_.invert_y = s.invert_y;
    }
    // A desktop has no forced adverts; the setting or --ads brings them back,
    // and a recorded session keeps them, as its headless replay has them.
    rt_.ads->set_forced(s.simulated_ads || options_.ads_given || recorder_);
    if (s.fullscreen != was_fullscreen && s.fullscreen != window_->fullscreen())
      window_->toggle_fullscreen();
  }

  // Changes the store could not save are told before the window closes, not
  // dropped in silence (the store logs them too). A newer version's store was
  // never saving, as the menu said; counted frames and screenshots run
  // unattended and only log.
  void tell_unsaved() {
    KeyValueStore& store = engine_.store();
    store.commit();
    const std::string summary = store.unsaved_summary();
    if (summary.empty() || store.saving_state() == SavingState::newer_store) return;
    if (options_.frames || !options_.screenshot.empty()) return;
    const std::string text = "Some progress could not be saved and will be lost:\n" + summary;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Progress not saved", text.c_str(),
                             window_->sdl());
  }

  Vec2 to_pixels(float x, float y) const {
    float k = window_->pixel_ratio();
    return {x * k, y * k};
  }

  // The cursor captured or let go, as the shared controls decide.
  void capture(bool on, std::optional<Vec2> warp_to) {
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    if (warp_to) {
      float k = window_->pixel_ratio();
      SDL_WarpMouseInWindow(window_->sdl(), static_cast<int>(warp_to->x / k),
                            static_cast<int>(warp_to->y / k));
    }
  }

  int finger_id(SDL_FingerID finger) {
    // Pointer 0 is the mouse; fingers take the ids after it.
    for (std::size_t i = 0; i < fingers_.size(); ++i)
      if (fingers_[i] == finger) return static_cast<int>(i) + 1;
    fingers_.push_back(finger);
    return static_cast<int>(fingers_.size());
  }

  // Which input events act: all of them in play, only the ones a scenario
  // pushed while it runs, none on a frame whose input is not recorded.
  enum class Accept { all, scripted, none };

  static bool scripted(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        return e.key.windowID == kScriptedWindow;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        return e.button.windowID == kScriptedWindow;
      case SDL_MOUSEMOTION:
        return e.motion.windowID == kScriptedWindow;
      case SDL_WINDOWEVENT:
        return e.window.windowID == kScriptedWindow;
      default:
        return false;
    }
  }

  void poll_events(Accept accept) {
    bool play = accept != Accept::scripted;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      bool acts = accept == Accept::all || (accept == Accept::scripted && scripted(e));
      // A scenario in the window takes no controller's buttons or sticks.
      if (pads_.handle(e, gamepad_, accept == Accept::all)) continue;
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
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && acts) controls_.focus_lost();
          break;
        case SDL_KEYDOWN: {
          SDL_Keycode k = e.key.keysym.sym;
          bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
          if (!e.key.repeat && (k == SDLK_F11 || (alt && k == SDLK_RETURN))) {
            window_->toggle_fullscreen();
            break;
          }
          const char* name = SDL_GetScancodeName(e.key.keysym.scancode);
          if (!acts || (e.key.repeat && !controls_.repeats(name))) break;
          controls_.key(name, true);
          break;
        }
        case SDL_KEYUP:
          if (!acts) break;
          controls_.key(SDL_GetScancodeName(e.key.keysym.scancode), false);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          if (!acts || e.button.which == SDL_TOUCH_MOUSEID) break;
          if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
          Vec2 p = to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          controls_.mouse_button(
              e.button.button == SDL_BUTTON_LEFT ? MouseButton::left : MouseButton::right,
              e.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
          break;
        }
        case SDL_MOUSEMOTION: {
          if (!acts || e.motion.which == SDL_TOUCH_MOUSEID) break;
          Vec2 d = to_pixels(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
          controls_.mouse_motion(d.x, d.y);
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          if (!acts) break;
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

  // A scenario's key, mouse or click command: into the window's own queue
  // as the system would deliver it, and handled at once, before the next
  // frame, as headless.
  void push(const DeviceEvent& d) {
    if (!devices_used_) {
      devices_used_ = true;
      runner_->before_each_frame([this] { controls_.update(); });
    }
    SDL_Event e{};
    float k = window_->pixel_ratio();
    // Scenarios speak of a 1280x720 view.
    float sx = static_cast<float>(window_->width()) / 1280.0f / k;
    float sy = static_cast<float>(window_->height()) / 720.0f / k;
    switch (d.kind) {
      case DeviceEvent::Kind::key: {
        SDL_Scancode code = SDL_GetScancodeFromName(d.key.c_str());
        e.type = d.down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = kScriptedWindow;
        e.key.state = d.down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&e);
        break;
      }
      case DeviceEvent::Kind::motion:
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = kScriptedWindow;
        e.motion.xrel = static_cast<Sint32>(std::lround(d.x * sx));
        e.motion.yrel = static_cast<Sint32>(std::lround(d.y * sy));
        SDL_PushEvent(&e);
        break;
      case DeviceEvent::Kind::button:
        for (bool down : {true, false}) {
          if ((down && d.phase == DeviceEvent::Phase::up) ||
              (!down && d.phase == DeviceEvent::Phase::down))
            continue;
          e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
          e.button.windowID = kScriptedWindow;
          e.button.button = d.right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
          e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
          e.button.clicks = 1;
          e.button.x = static_cast<Sint32>(std::lround(d.x * sx));
          e.button.y = static_cast<Sint32>(std::lround(d.y * sy));
          SDL_PushEvent(&e);
        }
        break;
      case DeviceEvent::Kind::focus_lost:
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = kScriptedWindow;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
        break;
    }
    poll_events(Accept::scripted);
  }

  Runtime& rt_;
  const Options& options_;
  Engine& engine_;
  game::StoredKeyBindings key_host_{engine_};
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
  DesktopControls controls_;
  Recorder* recorder_ = nullptr;
  ScenarioRunner* runner_ = nullptr;
  bool devices_used_ = false;
  std::vector<SDL_FingerID> fingers_;
  GamepadControls gamepad_{controls_};
  render::SdlGamepads pads_;
  std::array<std::uint64_t, 4> aspect_set_for_{};
  std::array<std::uint64_t, 2> fov_set_for_{};
  std::uint64_t help_set_for_ = ~std::uint64_t{0};
  std::uint64_t hints_set_for_ = ~std::uint64_t{0};
  // The key hints made for this scene, each with the key it shows by default.
  std::vector<std::pair<TextLabel*, const char*>> hint_labels_;
  KeyBindings shown_keys_ = KeyBindings::defaults();
  bool playing_ = false;  // real play, not a scenario: the settings apply
  bool settings_read_ = false;
  game::Settings settings_;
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
  // Without controller support the game plays on without controllers.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    log_info("window: no game controllers: ", SDL_GetError());
  // A player's click opens the browser; a scripted or bot run only logs the
  // address, so tests never start one.
  OpenUrlHook previous;
  bool opens_browser = options.scenario.empty() && !options.autoplay;
  if (opens_browser)
    previous = set_open_url_hook([](const std::string& url) {
      // SDL hands the address to xdg-open and says it worked even when
      // there is none, so look first and tell the player.
      const char* path = std::getenv("PATH");
      if (!find_on_path("xdg-open", path ? path : "")) {
        log_warn("open_url: no program here opens web addresses (xdg-open is missing)");
        std::string text =
            "This computer has no program to open web addresses (xdg-open is missing), so "
            "this address was not opened:\n\n" +
            url;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, game::kTitle, text.c_str(),
                                 SDL_GL_GetCurrentWindow());
        return false;
      }
      return SDL_OpenURL(url.c_str()) == 0;
    });
  int code = WindowedGame(rt, options).run();
  if (opens_browser) set_open_url_hook(std::move(previous));
  SDL_Quit();
  return code;
}

}  // namespace ph::app
