#pragma once
// The prank's own sound in a stage's ending: the trap snapping, the
// television breaking, the water, the bang. The scene gives a table of
// which stage plays which clip; it plays once, from where the ending's
// figure stands, at her first reaction: when she cries out or her animator
// first changes pose, or, where the table names a pose for the stage, when
// she takes that pose.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/script.hpp"

namespace ph {
class AudioSource;
}

namespace game {

class EndingSound : public ph::Script {
  PH_COMPONENT(EndingSound)
 public:
  ph::SceneObject* figure = nullptr;  // the ending's teacher (voice and animator)
  ph::AudioSource* prank = nullptr;   // plays the prank's clip beside her
  std::vector<std::string> scenes;    // scene names, each with its clip below
  std::vector<std::string> clips;
  std::vector<std::string> poses;  // per scene, the pose that sets it off; empty: the first

  void start() override;
  void tick() override;
  // This scene's clip and its pose; empty if the table has none.
  const std::string& clip() const;
  const std::string& pose() const;
  bool played() const { return played_; }

 private:
  std::uint32_t voice_plays_ = 0;
  std::string pose_;
  bool played_ = false;
  const std::string& entry(const std::vector<std::string>& column) const;
};

}  // namespace game
