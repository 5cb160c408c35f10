// A press of the action button plays the press sound and runs the story
// step of the code the probe last wrote to "Trap". The steps, in their
// stage's order, come from the stage's story file.
#include <algorithm>
#include <string>

#include "engine/core/key_value_store.hpp"
#include "engine/core/scene.hpp"
#include "game/common/object_ops.hpp"
#include "game/stage/mission_book.hpp"
#include "game/stage/mission_chain.hpp"
#include "game/stage/mission_step.hpp"
#include "game/stage/raycastescript.hpp"
#include "game/state/keys.hpp"

namespace game {

std::vector<std::string> chain_codes(int stage) {
  const StageMission* story = missions().by_build_index(stage + 1);
  return story ? story->chain : std::vector<std::string>{};
}

std::vector<std::string> raycastescript::check_scene() const {
  // The steps of this scene's stage, dry: what they name that the scene lacks.
  auto& self = const_cast<raycastescript&>(*this);
  const StageMission* story = missions().by_build_index(scene_build_index());
  if (!story) return {};
  MissionStep::DryRun dry;
  for (const MissionStepRow& row : story->steps) {
    for (int branch : {0, 1}) {  // both ways of the steps that read "pil" or "game"
      dry.pil_and_game = branch;
      MissionStep step(self, row.stage, row.step, dry);
      step.run(row.effects);
    }
  }
  for (const MissionStepRow& row : story->steps) {
    // The object aimed at for the step must be there, or be named so by a step.
    bool found = false;
    for (const TargetRow& target : missions().all_targets()) {
      if (target.code != row.code) continue;
      for (const auto& n : target.names) {
        found = found || scene().count_named(n) > 0;
        for (const auto& later : dry.renamed_to) found = found || later == n;
      }
    }
    if (!found)
      dry.problems.push_back("stage " + std::to_string(row.stage) + " step " +
                             std::to_string(row.step) + ": nothing to aim at for \"" + row.code +
                             "\"");
  }
  std::sort(dry.problems.begin(), dry.problems.end());
  dry.problems.erase(std::unique(dry.problems.begin(), dry.problems.end()), dry.problems.end());
  return dry.problems;
}

bool raycastescript::run_mission_step(const std::string& code) {
  const MissionStepRow* row = missions().step_coded(code);
  if (!row) return false;
  MissionStep step(*this, row->stage, row->step);
  step.run(row->effects);
  return true;
}

void raycastescript::trapfun() {
  play_sound(find("finishpoint"));
  run_mission_step(ph::Script::store().get_string(keys::trap));
}

}  // namespace game
