#pragma once
// Plays the footstep sound while the player walks; a clip that has started
// plays to its end. Each new step sounds like the floor under his feet: the
// material of what he stands on picks the clip from the scene's table.
#include <string>
#include <vector>

#include "engine/core/script.hpp"

namespace ph {
class AudioSource;
}

namespace game {

class footstepfps : public ph::Script {
  PH_COMPONENT(footstepfps)
 public:
  ph::AudioSource* adio = nullptr;
  // Floor materials (scenes/materials.json), each with the clip of a step on it.
  std::vector<std::string> floors;
  std::vector<std::string> floor_clips;
  // The clip on any other floor; empty keeps the source's own.
  std::string other;

  void tick() override;
  // The clip for a step on `material`.
  const std::string& clip_for(const std::string& material) const;
  // What the player stands on: the material of the floor under his feet,
  // empty if none has one.
  std::string floor_under() const;
};

// A button that hides its own picture when pressed.
class buttonScript : public ph::Script {
  PH_COMPONENT(buttonScript)
 public:
  void shampootool();
};

}  // namespace game
