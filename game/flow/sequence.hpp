#pragma once
// Scripted scenes (the stage intros and endings): each plays the steps of its
// story file (scenes/stories/stageN/<name>.json, see sequence_file.hpp), each
// step's actions then its wait in seconds of scaled time; after the last wait
// the scene finishes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/core/script.hpp"
#include "game/flow/sequence_file.hpp"

namespace game {

class SequenceScript : public ph::Script {
 public:
  // The story, read on first use. An unreadable file is logged and plays as
  // a scene of no steps, so play is never stranded.
  const Sequence& story();
  // Runs actions whose field names are those of `fields_of` (this script, or
  // the intro's skip button).
  void run(const std::vector<SequenceAction>& actions, const ph::Component& fields_of);
  // An object of the story as a step now would find it (a key moment's).
  ph::SceneObject* object_of(const SequenceObject& o);
  // The story's every-frame actions.
  void tick() override;

  // For the scene checker: the story file read afresh, and what its actions
  // would miss in this scene.
  std::vector<std::string> check_story() const;

  // The stage this scene belongs to (1 to 15) and its story's name.
  virtual int stage() const = 0;
  virtual const char* story_name() const = 0;

 protected:
  // The steps, then finished().
  ph::Routine play_story();
  virtual void finished() = 0;

 private:
  ph::SceneObject* resolve(const SequenceObject& o, const ph::Component& fields_of);
  void perform(const SequenceAction& a, const ph::Component& fields_of);
  std::shared_ptr<const Sequence> story_;
};

}  // namespace game
