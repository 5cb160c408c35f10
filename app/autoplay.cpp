/*
 * Plays stages by choosing the controls for a frame, letting the engine run that frame, and
 * repeating until the stage is done or has failed. Bot::step() first deals with what overrides the
 * plan (a changed scene, capture, the energy panel, evading the teacher), then hands the frame to
 * the current phase's handler. A failure goes through fail(), which fills in the result and moves
 * to Phase::over, so the next step() returns false. autoplay_scene() drives one stage, with a
 * recorder if given, and run_autoplay() works through a list of them, printing summaries and
 * writing the JSON report.
 */
#include "app/autoplay.hpp"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/autoplay_bot.hpp"
#include "app/recorder.hpp"
#include "engine/core/input.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "game/characters/teacher_ai.hpp"
#include "game/stage/mission_chain.hpp"
#include "game/state/keys.hpp"

namespace ph::app {

std::string AutoplayResult::summary() const {
  std::string s = scene + ": ";
  switch (outcome) {
    case Outcome::playing:
      return s + "still playing after " + one_decimal(seconds) + " s";
    case Outcome::done:
      return s + "done in " + one_decimal(seconds) + " s (" + one_decimal(play_seconds) +
             " s of play)";
    case Outcome::failed:
      break;
  }
  return s + "failed at " + step + " after " + one_decimal(seconds) + " s: " + reason;
}

Autoplay::Bot::Bot(Engine& engine, AutoplaySettings settings)
    : engine_(engine), settings_(std::move(settings)) {
  engine_.set_flag(kTeacherFrozenFlag, settings_.freeze_teacher);
  started_ = phase_started_ = step_started_ = now();
  generation_ = engine_.scene_generation();
  Scene* s = engine_.scene();
  // A failure in the constructor leaves the phase at over, so the first step() returns false
  // before it touches player_ or the scene.
  if (!s) {
    fail("no scene is loaded");
    return;
  }
  result.scene = s->name();
  // The game numbers its stages by build index, after the menu and the stage list.
  result.stage = s->build_index() - 1;
  codes_ = game::chain_codes(result.stage);
  player_ = s->find_component<FirstPersonController>();
  mesh_ = Navigation::of(*s).mesh();
  if (codes_.empty())
    fail("\"" + s->name() + "\" is not a stage");
  else if (!player_)
    fail("the scene has no player");
  else if (!mesh_)
    fail("the scene has no navigation mesh");
  else
    last_feet_ = feet();
}

void Autoplay::Bot::fail(std::string reason) {
  result.outcome = AutoplayResult::Outcome::failed;
  // Taken before phase_ changes: once it is over, where() would answer "ending" whatever the bot
  // was doing.
  result.step = where();
  result.reason = std::move(reason);
  result.seconds = now() - started_;
  phase_ = Phase::over;
  log_info("autoplay: ", result.summary());
}

std::string Autoplay::Bot::where() const {
  switch (phase_) {
    case Phase::start:
      return "start";
    case Phase::intro:
      return "intro";
    case Phase::ending:
    case Phase::over:
      return "ending";
    default:
      // index_ counts from 0 and the message from 1, so index_ 1 with code "table" reads "step 2
      // (table)".
      if (phase_ != Phase::exit && index_ < codes_.size())
        return "step " + std::to_string(index_ + 1) + " (" + codes_[index_] + ")";
      return "exit";
  }
}

bool Autoplay::Bot::step(double dt) {
  if (phase_ == Phase::over) return false;
  dt_ = dt;
  engine_.input().set_move({0, 0});  // let go, unless walking says otherwise
  // player_, mesh_ and target_ point into the scene the bot started with, so this must come before
  // feet() or a handler uses them.
  if (engine_.scene_generation() != generation_ || !engine_.scene()) {
    fail("the scene changed under the bot");
    return false;
  }
  result.seconds = now() - started_;
  walked_ += flat_distance(feet(), last_feet_);
  last_feet_ = feet();
  // Capture comes first, as it ends the run. The two checks after it may each take the frame, and
  // then neither the phase handler nor the time limit below runs.
  if (phase_ != Phase::start && phase_ != Phase::intro && caught()) return false;
  if (refill_energy()) return true;
  if (evade()) return true;
  // One handler a phase. A switch rather than a table of member pointers:
  // GCC 12's undefined-behaviour sanitizer misreads an index into such a table.
  switch (phase_) {
    case Phase::start:
      start();
      break;
    case Phase::intro:
      intro();
      break;
    case Phase::choose:
      choose();
      break;
    case Phase::walk:
      walking();
      break;
    case Phase::door:
      door();
      break;
    case Phase::aim:
      aim();
      break;
    case Phase::press:
      press_action();
      break;
    case Phase::settle:
      settle();
      break;
    case Phase::exit:
      leave();
      break;
    case Phase::ending:
      ending();
      break;
    case Phase::over:
      break;
  }
  // play_started_ is -1 until play begins, so the opening phases are not timed. settle() restarts
  // step_started_, which gives the next step its own full limit.
  if (phase_ != Phase::over && phase_ != Phase::ending && play_started_ >= 0 &&
      now() - step_started_ > settings_.step_time_limit)
    fail("gave up after " + one_decimal(settings_.step_time_limit) + " s" +
         (target_ ? " on the way to \"" + target_->path() + "\"" : " on the way out"));
  // The handler may have pushed the stick before the run ended; without this the player would be
  // left walking.
  if (phase_ == Phase::over) engine_.input().set_move({0, 0});
  return phase_ != Phase::over;
}

bool Autoplay::Bot::refill_energy() {
  // Out of energy the player stands still until the meter is refilled: the free pack.
  if (!active(scene(), "energypopup")) return false;
  Button* pack = button_named(scene(), "energypack1");
  // The click is only queued, so the panel can still be up on the next frame; the one-second gap
  // stops a press on every frame. refilled_at_ starts far in the past, which lets the first press
  // through.
  if (pressable(pack) && now() - refilled_at_ > 1) {
    log_info("autoplay: stage ", result.stage, " out of energy: takes the free pack");
    press(pack);
    refilled_at_ = now();
  }
  // True even when nothing was pressed: while the panel is up, no other handler gets the frame.
  return true;
}

bool Autoplay::Bot::caught() {
  // The capture signal, or the capture scene the touch of the teacher starts.
  if (engine_.store().get_int(game::keys::margaya) != 0 || active(scene(), "hathwalabacha")) {
    if (SceneObject* t = scene().find_with_tag("Enemy"))
      log_debug("autoplay: caught at ", feet().x, " ", feet().z, ", the teacher at ",
                t->position().x, " ", t->position().z);
    fail("caught by the teacher");
    return true;
  }
  if (active(scene(), "endpanel")) {
    fail("the game-over panel came up");
    return true;
  }
  return false;
}

// --- the public face ---

Autoplay::Autoplay(Engine& engine, AutoplaySettings settings)
    : bot_(std::make_unique<Bot>(engine, std::move(settings))) {}
// Defined here, where Bot is a complete type, because the unique_ptr has to delete it.
Autoplay::~Autoplay() = default;

bool Autoplay::step(double dt) {
  return bot_->step(dt);
}

const AutoplayResult& Autoplay::result() const {
  return bot_->result;
}

AutoplayResult autoplay_scene(Engine& engine, const std::string& scene,
                              const AutoplaySettings& settings, double dt, Recorder* recorder) {
  std::vector<std::string> errors;
  // As choosing a stage from the list does: a stage left paused does not hold up the next.
  engine.time().set_time_scale(1);
  if (!engine.load_scene_now(scene, &errors)) {
    // No Bot exists yet, so the failure is filled in by hand; stage stays 0.
    AutoplayResult r;
    r.scene = scene;
    r.outcome = AutoplayResult::Outcome::failed;
    r.step = "start";
    r.reason = "cannot load the scene" + (errors.empty() ? "" : ": " + errors.front());
    return r;
  }
  if (recorder) recorder->scene_loaded(scene);
  engine.frame(dt);  // its first frame, as a load by the game has
  // A copy, so that on_press can be wrapped without changing the caller's settings. The caller's
  // own callback still runs, after the recorder's.
  AutoplaySettings with = settings;
  if (recorder) {
    recorder->note(settings.freeze_teacher ? "teacher off" : "teacher on");
    recorder->watch_input(true);
    with.on_press = [recorder, then = settings.on_press](const Button& b) {
      recorder->pressed(b);
      if (then) then(b);
    };
  }
  // Built after the first frame, since its constructor looks up the player and the navigation mesh
  // in the loaded scene. In the loop, step() sets the input that the following frame() consumes.
  Autoplay bot(engine, with);
  while (bot.step(dt)) engine.frame(dt);
  if (recorder) recorder->watch_input(false);
  return bot.result();
}

int run_autoplay(Engine& engine, const std::string& scene, const AutoplaySettings& settings,
                 std::ostream& out, Recorder* recorder) {
  std::vector<std::string> scenes;
  if (!scene.empty()) {
    scenes.push_back(scene);
  } else {
    for (int stage = 1; stage <= 15; ++stage) scenes.push_back("scene" + std::to_string(stage));
  }
  bool all_done = true;
  nlohmann::json table = nlohmann::json::array();
  for (const auto& s : scenes) {
    auto wall_start = std::chrono::steady_clock::now();
    AutoplayResult r = autoplay_scene(engine, s, settings, 1.0 / 60.0, recorder);
    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    out << r.summary() << std::endl;
    all_done = all_done && r.done();
    // Looks at the scene as the run left it, so it has to happen before the next pass loads
    // another stage.
    const TeacherAI* t = engine.scene() ? engine.scene()->find_component<TeacherAI>() : nullptr;
    bool caught = t && t->attacking();
    // Kept apart from an attack so that "how" gets one cause: the teacher's capture cue if she was
    // attacking, else the bump.
    bool touched = !caught && engine.scene() && active(*engine.scene(), "hathwalabacha");
    table.push_back({{"scene", s},
                     {"stage", r.stage},
                     {"finished", r.done()},
                     {"caught", caught || touched},
                     {"how", caught    ? TeacherAI::cue_text(t->capture_cue())
                             : touched ? "She bumped into you"
                                       : ""},
                     {"step", r.done() ? "" : r.step},
                     {"game_seconds", std::round(r.seconds * 10) / 10},
                     {"wall_seconds", std::round(wall * 100) / 100}});
  }
  if (!settings.report.empty()) {
    std::ofstream file(settings.report);
    file << table.dump(2) << "\n";
    // A file that did not open also leaves the stream failed, so this one test covers both cases.
    // The 2 replaces the stages' own 0 or 1.
    if (!file) {
      log_error("autoplay: cannot write the report to ", settings.report);
      return 2;
    }
  }
  return all_done ? 0 : 1;
}

}  // namespace ph::app
