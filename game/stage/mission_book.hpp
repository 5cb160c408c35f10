#pragma once
// A stage's story as the game reads it from scenes/stories/<stage>/mission.json:
// the prank chain (steps of effects in the probe's verbs), the aim targets,
// the hint and the objective. Stages are stories 1 to 15 (build index 2 to
// 16); other scenes of the build list may have one under their own name.
//
//   { "objective": "...",
//     "hint": { "when": "trapactive" | "@field" (set) | true,
//               "holds": "...", "otherwise": "..." },
//     "targets": [ { "names": ["Table_5B"], "code": "table",
//                    "gate": "trapactive" (or two), "hint": "...",
//                    "keep": "hathi" | "Glov", "gloves_warning": true } ],
//     "steps": [ { "code": "table", "effects": [ ["verb", args...], ... ] } ],
//     "chain": ["codes", "a player presses", "in order"] }   // default: the steps
//
// Objects are named as in the scene, or "@field" / "@ui.T1" for what the
// probe holds. Verbs: hide_button, say TEXT, text TEXT, reveal, put ITEM,
// take ITEM, hold FLAG, open_exit, marker ON, activate / image / renderer /
// animator / box_collider / sound / path_follower / gravity OBJECT ON,
// play_sound OBJECT, play_state OBJECT STATE, retag OBJECT TAG, move_to
// OBJECT PLACE, write KEY N, routine NAME, rename OBJECT NAME, and
// when KEY N [effects] (the effects run if the store holds N at KEY).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/routine.hpp"
#include "engine/core/string_map.hpp"

namespace ph {
class BuildList;
struct FieldInfo;
}  // namespace ph

namespace game {

class raycastescript;
using Flag = bool raycastescript::*;
using ProbeRoutine = ph::Routine (raycastescript::*)();

// An object a step acts on: one of the scene by name, or one the probe holds
// in a field ("@namak"), or a field of the component the probe holds ("@ui.T1").
struct ObjectRef {
  enum class Kind { named, field } kind = Kind::named;
  std::string name;     // the object's name, or the probe's field
  std::string sub;      // the field of the held component, if any
  std::string holder;   // that component's type
  bool picked = false;  // a field the probe fills with the object aimed at
  // The fields found when the story was read (registry entries live as long
  // as the program), so a step does not search for them again.
  const ph::FieldInfo* field = nullptr;      // the probe's field
  const ph::FieldInfo* sub_field = nullptr;  // the held component's field
  std::string label() const { return sub.empty() ? name : name + "." + sub; }
};

struct Effect {
  enum class Verb {
    hide_button,
    say,
    text,
    reveal,
    put,
    take,
    hold,
    open_exit,
    marker,
    activate,
    image,
    renderer,
    animator,
    box_collider,
    sound,
    path_follower,
    gravity,
    play_sound,
    play_state,
    retag,
    move_to,
    write,
    routine,
    rename,
    when,
  };
  Verb verb = Verb::hide_button;
  ObjectRef object;
  ObjectRef other;   // move_to's place
  std::string text;  // text, code, state, tag, key or new name
  bool on = false;
  int value = 0;
  Flag flag = nullptr;
  ProbeRoutine routine = nullptr;
  std::vector<Effect> then;  // when's effects
};

struct MissionStepRow {
  std::string code;
  int stage = 0;
  int step = 0;  // 1-based, in the order of the file
  std::vector<Effect> effects;
};

struct TargetRow {
  std::vector<std::string> names;
  Flag gate = nullptr;
  Flag gate2 = nullptr;
  std::string hint;  // typed when a gate fails
  std::string code;  // written to "Trap"
  enum class Keep { nothing, hathi, Glov } keep = Keep::nothing;
  bool gloves_warning = false;  // the spider cage's extra hint
};

struct StageHint {
  enum class When { always, flag, field_set } when = When::always;
  Flag flag = nullptr;
  ObjectRef field;
  std::string holds;
  std::string otherwise;
};

struct StageMission {
  std::filesystem::path file;
  int build_index = 0;
  std::vector<MissionStepRow> steps;
  std::vector<TargetRow> targets;
  std::optional<StageHint> hint;
  std::optional<std::string> objective;
  std::vector<std::string> chain;  // the codes a player presses, in order
};

// Reads one mission file; every problem goes to `errors` as "file: place: what".
std::optional<StageMission> parse_mission(const nlohmann::json& doc,
                                          const std::filesystem::path& file, int build_index,
                                          std::vector<std::string>& errors);

class MissionBook {
 public:
  // Every mission file found for the build list's scenes under
  // <scenes_dir>/stories/<folder>/mission.json.
  static MissionBook load(const std::filesystem::path& scenes_dir, const ph::BuildList& list,
                          std::vector<std::string>& errors);

  const StageMission* by_build_index(int build_index) const;
  const TargetRow* target_named(std::string_view name) const;
  const MissionStepRow* step_coded(std::string_view code) const;
  const std::vector<TargetRow>& all_targets() const { return targets_; }

 private:
  void index(std::vector<std::string>& errors);
  std::vector<StageMission> missions_;
  std::vector<TargetRow> targets_;  // of every stage: aiming works alike in all stages
  ph::StringMap<std::size_t> target_by_name_;
  ph::StringMap<std::pair<std::size_t, std::size_t>> step_by_code_;
};

// The missions the game plays. Loaded once per scene folder: a book stays
// put while scenes hold on to its rows.
const MissionBook& missions();
// Plays the book of that folder, loading it unless it was loaded before;
// adds the folder's problems to `errors` on every call.
void use_missions(const std::filesystem::path& scenes_dir, const ph::BuildList& list,
                  std::vector<std::string>& errors);

// Whether a build index is one of the stages (build index 2 to 16).
bool is_stage_index(int build_index);
// The story folder of stage N (1 to 15) under scenes/stories: "stageN".
std::string stage_folder(int stage);
// The story folder of a build index under scenes/stories: stage_folder for
// the stages, else the scene's name.
std::string mission_folder(int build_index, const ph::BuildList& list);

}  // namespace game
