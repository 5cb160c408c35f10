/*
 * Writes a session to a scenario file while it runs, and lists an engine's end state as text.
 * Input is queued as lines through note; on_frame, called by the engine's frame hook, writes the
 * queue and then counts the frame, so quiet frames collect into one run. Lines of a running
 * scenario skip the queue, and until end_action both note and on_frame hold back, since replaying
 * the line brings its own input and frames. begin must come before the first frame for the head to
 * stand first. finish still reads the engine, so the engine has to outlive the recorder.
 */
#include "app/recorder.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>

#include "app/designator.hpp"
#include "app/game_clock.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "engine/ui/button.hpp"
#include "game/characters/teacher_ai.hpp"

namespace ph::app {
namespace {

// The shortest text that reads back as the same float or double.
template <class Real>
std::string exact(Real v) {
  // to_chars ignores the locale, so the decimal point is a dot everywhere. It writes no
  // terminating zero, hence the string is built from the two ends.
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
std::string two_places(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

// The longest run written as one line, so a long idle stretch still reaches
// the file every few seconds.
constexpr std::int64_t kLongestRun = 300;

// What a replay can call the object by: its name, when the name finds it.
std::optional<std::string> designator_of(Scene& scene, const SceneObject& o) {
  std::string error;
  // Comparing the object found with `o` matters when names repeat: for an object that the search
  // does not return, the name would lead the replay to another one.
  if (resolve_designator(&scene, o.name(), error) == &o && error.empty()) return o.name();
  return std::nullopt;
}

struct Located {
  std::string des;
  Vec3 at;
};

// The player, the teacher and the active objects with a body, in scene
// order: named by a designator (those it finds), or by their path (all).
std::vector<Located> located(Engine& engine, bool by_path) {
  std::vector<Located> out;
  Scene* scene = engine.scene();
  if (!scene) return out;
  if (auto* p = scene->find_component<FirstPersonController>())
    out.push_back({"@FirstPersonController", p->object().position()});
  if (auto* t = scene->find_component<TeacherAI>())
    out.push_back({"@TeacherAI", t->object().position()});
  for (const auto& o : scene->objects()) {
    if (!o->active_in_scene() || !o->get<Rigidbody>()) continue;
    // The player and the teacher were added above under their component names, so they are skipped
    // here and not listed twice.
    if (o->get<FirstPersonController>() || o->get<TeacherAI>()) continue;
    if (by_path)
      out.push_back({o->path(), o->position()});
    else if (auto des = designator_of(*scene, *o))
      out.push_back({*des, o->position()});
  }
  return out;
}

// A word as a scenario line holds it: quoted only when it must be.
std::string word(std::string_view text) {
  // An empty text is quoted as well, or it would vanish from the line.
  bool plain = !text.empty() && text.find_first_of(" \t\"#\\") == std::string_view::npos;
  return plain ? std::string(text) : quote(text);
}

std::string join(const std::vector<Word>& words) {
  std::string line;
  for (const Word& w : words) {
    if (!line.empty()) line += ' ';
    // A word that came quoted stays quoted, because an expectation can tell "-" in quotes from a
    // bare one.
    line += w.quoted ? quote(w.text) : word(w.text);
  }
  return line;
}

}  // namespace

std::unique_ptr<Recorder> Recorder::open(const std::string& file, Engine& engine,
                                         std::string& error) {
  std::ofstream out(file, std::ios::trunc);
  if (!out) {
    error = "cannot write the recording " + file;
    return nullptr;
  }
  // The constructor is private, so make_unique could not call it.
  return std::unique_ptr<Recorder>(new Recorder(std::move(out), engine));
}

Recorder::Recorder(std::ofstream out, Engine& engine) : out_(std::move(out)), engine_(engine) {
  // The hook holds `this`. Copying is deleted and finish removes the hook, so it does not point to
  // a recorder that is gone.
  engine_.set_frame_hook([this](double dt) { on_frame(dt); });
}

Recorder::~Recorder() {
  // A session that never called finish still gets its end state; after an earlier call this does
  // nothing.
  finish();
}

void Recorder::write(const std::string& line) {
  out_ << line << '\n';
}

void Recorder::write_run() {
  // An empty run leaves no line. Callers do this before writing anything else, so that the frames
  // stand ahead of what followed them.
  if (run_ > 0) write("frames " + std::to_string(run_));
  run_ = 0;
}

void Recorder::begin(std::string_view what, std::string_view ads_mode) {
  write("# recorded by prankhouse --record (" + std::string(what) +
        "); replay: prankhouse --headless --store :memory: --scenario FILE");
  write("seed " + std::to_string(engine_.last_seed()));
  write("ads " + std::string(ads_mode));
  // The session's dates run with its frames, so the replay sees the same.
  UtcTime now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  set_game_clock(engine_, now);
  write("clock set " + format_utc(now));
  // Values are either 32-bit integers or strings; std::get would throw on a third type.
  for (const auto& [key, value] : engine_.store().snapshot()) {
    if (const auto* n = std::get_if<std::int32_t>(&value))
      write("setint " + word(key) + " " + std::to_string(*n));
    else
      write("setstr " + word(key) + " " + quote(std::get<std::string>(value)));
  }
  out_.flush();
}

void Recorder::scene_loaded(std::string name) {
  // Only remembers the name, and on_frame writes the line. A second load before that frame
  // replaces the first.
  scene_ = std::move(name);
}

void Recorder::note(std::string line) {
  // Input that arises during an action follows from a line already written, so recording it too
  // would replay it twice.
  if (in_action_ == 0) pending_.push_back(std::move(line));
}

void Recorder::pressed(const Button& button) {
  Scene* scene = engine_.scene();
  // A button that no name finds leaves a comment line, which keeps the press visible in the file
  // without stopping the replay.
  auto des = scene ? designator_of(*scene, button.object()) : std::nullopt;
  if (des)
    note("input press " + word(*des));
  else
    note("# a press the replay cannot name: " + button.object().path());
}

void Recorder::key(const std::string& name, bool down) {
  // "Left Ctrl" is one word to the scenario's reader.
  std::string word = name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
  note("key " + word + (down ? " down" : " up"));
}

void Recorder::mouse(float dx, float dy) {
  note("mouse " + exact(dx) + " " + exact(dy));
}

void Recorder::button(MouseButton b, bool down, float x, float y) {
  // Only the right button is named; a press of another one is written as a plain click.
  note("click " + exact(x) + " " + exact(y) + (b == MouseButton::right ? " right" : "") +
       (down ? " down" : " up"));
}

void Recorder::begin_action(const std::vector<Word>& words) {
  // The count rises before the early returns, so it stays in step with end_action. A nested action
  // is not written, because replaying the outer line runs it again.
  if (in_action_++ > 0 || finished_) return;
  // A screenshot needs the window the replay may not have.
  if (words[0].text == "screenshot") return;
  // The counted frames and the queued input came before this action, so they are written ahead of
  // it.
  write_run();
  for (const auto& line : pending_) write(line);
  pending_.clear();
  write(join(words));
  out_.flush();
}

void Recorder::end_action() {
  if (in_action_ > 0) --in_action_;
}

void Recorder::on_frame(double dt) {
  if (in_action_ > 0 || finished_) return;
  if (watch_input_) {
    Input& in = engine_.input();
    // `move_` starts empty, so the first watched frame writes the stick even at rest. Stick and
    // sneak are written on change, look and jump on each frame that has them pending.
    if (!move_ || *move_ != in.move()) {
      move_ = in.move();
      note("move " + exact(move_->x) + " " + exact(move_->y));
    }
    Vec2 look = in.pending_look();
    if (look != Vec2{}) note("input look " + exact(look.x) + " " + exact(look.y));
    if (in.jump_pending()) note("input jump");
    if (sneak_ != in.sneak()) {
      sneak_ = in.sneak();
      note(sneak_ ? "sneak on" : "sneak off");
    }
  }
  bool new_time = !frame_time_ || *frame_time_ != dt;
  // The old run must end before a line that applies only from this frame on. Three quiet frames of
  // 0.02 s and then a key give "frametime 0.02", "frames 3" and the key line, and the fourth frame
  // starts a new run.
  if (!pending_.empty() || new_time || scene_ || run_ >= kLongestRun) write_run();
  if (new_time) {
    write("frametime " + exact(dt));
    frame_time_ = dt;
  }
  for (const auto& line : pending_) write(line);
  pending_.clear();
  // The scene command runs this frame itself in the replay, so counting it as well would add one
  // frame too many.
  if (scene_) {
    write("scene " + word(*scene_));
    scene_.reset();
  } else {
    ++run_;
  }
  out_.flush();
}

void Recorder::finish() {
  if (finished_) return;
  // Set first, so that a later call, an action or a frame adds nothing after the end state. Input
  // queued since the last frame is not written, as no frame ran with it.
  finished_ = true;
  engine_.set_frame_hook(nullptr);
  write_run();
  write("# the end state: a replay checks it");
  if (Scene* scene = engine_.scene()) write("expect scenename " + word(scene->name()));
  // Two places are written here, and objects that no designator finds are left out; end_state
  // lists these by path, at full precision.
  for (const Located& l : located(engine_, false))
    write("expect position " + word(l.des) + " " + two_places(l.at.x) + " " + two_places(l.at.y) +
          " " + two_places(l.at.z));
  for (const auto& [key, value] : engine_.store().snapshot()) {
    if (const auto* n = std::get_if<std::int32_t>(&value))
      write("expect int " + word(key) + " " + std::to_string(*n));
    else
      write("expect str " + word(key) + " " + quote(std::get<std::string>(value)));
  }
  out_.flush();
}

std::vector<std::string> end_state(Engine& engine) {
  std::vector<std::string> out;
  Scene* scene = engine.scene();
  // A bare "-" stands for no scene, so the list still has its first line.
  out.push_back("scene " + (scene ? scene->name() : std::string("-")));
  for (const Located& l : located(engine, true))
    out.push_back("position " + l.des + " " + exact(l.at.x) + " " + exact(l.at.y) + " " +
                  exact(l.at.z));
  for (const auto& [key, value] : engine.store().snapshot()) {
    if (const auto* n = std::get_if<std::int32_t>(&value))
      out.push_back("int " + key + " " + std::to_string(*n));
    else
      out.push_back("str " + key + " " + quote(std::get<std::string>(value)));
  }
  return out;
}

}  // namespace ph::app
