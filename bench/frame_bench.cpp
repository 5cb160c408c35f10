// What one engine frame costs in a busy room: 1,000 objects, 100 ticking
// scripts, a third of them with routines on timers. Each repetition times a
// single frame, so the median and p99 are per frame, not averages that would
// hide the slow ones.
#include <benchmark/benchmark.h>

#include "bench/percentile.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/script.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text_label.hpp"

namespace {

constexpr double kDt = 1.0 / 60;
constexpr int kRooms = 100;
constexpr int kObjectsPerRoom = 10;
constexpr int kFramesMeasured = 10000;
// Enough for every start() to have run and every routine timer to have fired.
constexpr int kWarmUpFrames = 120;

// A typical room script: reads the board, looks up another room's score label
// by name and rewrites its text; some also blink a prop on a timer.
class RoomScript : public ph::Script {
  PH_COMPONENT(RoomScript)
 public:
  RoomScript(std::string target, std::string board_key, bool writes, double blink_period)
      : target_(std::move(target)),
        board_key_(std::move(board_key)),
        writes_(writes),
        blink_period_(blink_period) {}

  void start() override {
    prop_ = find("Prop_" + std::to_string(object().id()));
    if (blink_period_ > 0) start_routine(blink());
  }

  void tick() override {
    const int coins = store().get_int("coins");
    const int pranks = store().get_int("board.pranks");
    if (ph::SceneObject* score = find(target_))
      if (auto* label = score->get<ph::TextLabel>())
        label->text = std::to_string(pranks) + " / " + std::to_string(coins);
    // The board changes every frame, so the frame has something to commit.
    if (writes_) store().set_int(board_key_, static_cast<int32_t>(time().frame_count()));
  }

 private:
  ph::Routine blink() {
    for (bool on = true;; on = !on) {
      co_await ph::wait_seconds(blink_period_);
      if (prop_ == nullptr) continue;
      if (auto* image = prop_->get<ph::Image>())
        image->set_color({on ? 1.0f : 0.2f, 0.5f, 0.5f, 1});
      if (auto* speaker = object().get<ph::AudioSource>()) speaker->play();
      if (writes_) store().add_int("board.pranks", 1);
    }
  }

  std::string target_;
  std::string board_key_;
  bool writes_;
  double blink_period_;
  ph::SceneObject* prop_ = nullptr;
};

ph::RectTransform& place(ph::SceneObject& o, float x, float y) {
  auto& rect = o.add<ph::RectTransform>();
  rect.offset = {x, y};
  return rect;
}

// Ten objects a room, up to four deep:
//   Room_g (script, audio) / Panel_g (rect, image) / Score_g (rect, label)
//                                                  / Icon (rect, image)
//          / Speaker (audio, image)
//          / Prop_<id> (image, audio) / Prop (image) / Prop (image)
//          / Prop (image, inactive), Prop (image)
void build_room(ph::Scene& scene, int g, bool writes) {
  const auto room_id = static_cast<std::uint32_t>(scene.objects().size());
  ph::SceneObject& room = scene.create("Room_" + std::to_string(g));
  room.set_tag("Room");
  auto& footsteps = room.add<ph::AudioSource>();
  footsteps.clip = "footsteps";

  ph::SceneObject& panel = scene.create("Panel_" + std::to_string(g), &room);
  place(panel, 10.0f * static_cast<float>(g), 0);
  panel.add<ph::Image>().sprite = "panel";

  ph::SceneObject& score = scene.create("Score_" + std::to_string(g), &panel);
  place(score, 0, 20);
  score.add<ph::TextLabel>().text = "0 / 0";

  ph::SceneObject& icon = scene.create("Icon", &panel);
  place(icon, -40, 20);
  icon.add<ph::Image>().sprite = "coin";

  ph::SceneObject& speaker = scene.create("Speaker", &room);
  auto& door = speaker.add<ph::AudioSource>();
  door.clip = "door";
  door.volume = 0.8f;
  speaker.add<ph::Image>();

  // The script's own prop; its name is unique so start() can find it.
  ph::SceneObject& prop = scene.create("Prop_" + std::to_string(room_id), &room);
  prop.add<ph::Image>().sprite = "bucket";
  prop.add<ph::AudioSource>().clip = "click";
  ph::SceneObject& shelf = scene.create("Prop", &prop);
  shelf.add<ph::Image>();
  scene.create("Prop", &shelf).add<ph::Image>();
  ph::SceneObject& hidden = scene.create("Prop", &room);
  hidden.add<ph::Image>();
  hidden.set_active(false);
  scene.create("Prop", &room).add<ph::Image>();

  // Every third room blinks, on timers that drift apart so wake-ups spread
  // over frames; every tenth writes to the board each tick.
  const double period = g % 3 == 0 ? 0.1 + 0.05 * (g % 8) : 0;
  room.add<RoomScript>("Score_" + std::to_string((g + 1) % kRooms),
                       "board.room" + std::to_string(g), writes && g % 10 == 0, period);
}

struct FrameWorld {
  explicit FrameWorld(bool writes) : engine(ph::SettingsStore::in_memory()) {
    engine.store().set_int("coins", 250);
    auto scene = std::make_unique<ph::Scene>(engine, "bench", 0);
    for (int g = 0; g < kRooms; ++g) build_room(*scene, g, writes);
    engine.set_scene(std::move(scene));
    for (int i = 0; i < kWarmUpFrames; ++i) engine.frame(kDt);
    error = check();
  }

  // A bench that silently measured an empty frame would be worse than none.
  std::string check() {
    ph::Scene& scene = *engine.scene();
    if (scene.objects().size() != static_cast<std::size_t>(kRooms) * kObjectsPerRoom)
      return "scene has " + std::to_string(scene.objects().size()) + " objects";
    if (scene.routines().count() != (kRooms + 2) / 3) return "routines did not start";
    const ph::SceneObject* score = scene.find("Score_0");
    if (score == nullptr || score->get<ph::TextLabel>()->text == "0 / 0")
      return "scripts did not tick";
    return {};
  }

  ph::Engine engine{ph::SettingsStore::in_memory()};
  std::string error;
};

FrameWorld& busy_world() {
  static FrameWorld world(true);
  return world;
}
FrameWorld& quiet_world() {
  static FrameWorld world(false);
  return world;
}

using ph::bench::p99;

void run_frames(benchmark::State& state, FrameWorld& world) {
  if (!world.error.empty()) return state.SkipWithError(world.error.c_str());
  for (auto _ : state) world.engine.frame(kDt);
}

// Ten scripts write the board every tick and blinking routines count pranks.
void BM_Frame(benchmark::State& state) {
  run_frames(state, busy_world());
}
// Same scene, but nothing is written: no scene change and nothing to commit.
void BM_FrameNothingToCommit(benchmark::State& state) {
  run_frames(state, quiet_world());
}

}  // namespace

BENCHMARK(BM_Frame)
    ->Iterations(1)
    ->Repetitions(kFramesMeasured)
    ->ComputeStatistics("p99", p99)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNothingToCommit)
    ->Iterations(1)
    ->Repetitions(kFramesMeasured)
    ->ComputeStatistics("p99", p99)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMicrosecond);
