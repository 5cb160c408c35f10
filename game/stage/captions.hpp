#pragma once
// Captions on the HUD for the sounds that matter, when the player has them
// on: a short line such as "[Footsteps behind you]" for a few seconds after
// the sound starts, the newest sound's line winning. The scene gives the
// table: which clip says what, and the words for where it came from, taken
// from the camera (ahead, behind, left, right, above or below it). A text
// holding {where} gets that word there; sounds from the objects named quiet
// (the player's own steps) have none.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/script.hpp"

namespace ph {
class AudioSource;
class TextLabel;
}  // namespace ph

namespace game {

class Captions : public ph::Script {
  PH_COMPONENT(Captions)
 public:
  ph::TextLabel* label = nullptr;
  ph::SceneObject* eye = nullptr;  // the camera the player hears from
  std::vector<std::string> clips;  // clip names, each with its text below
  std::vector<std::string> texts;
  std::vector<std::string> quiet;  // objects whose sounds have no caption
  std::string ahead = "ahead", behind = "behind you", left = "to your left",
              right = "to your right", above = "upstairs", below = "downstairs";
  float hold = 3;       // seconds a caption stays
  float storey = 2.0f;  // metres above or below the eye that make a sound upstairs
  // A source quieter than this is not heard (her steps fade out with distance).
  float faintest = 0.05f;

  void start() override;
  void tick() override;

  // Where `at` is from an eye at `from` looking along `forward`, in this
  // table's words.
  const std::string& where(ph::Vec3 from, ph::Vec3 forward, ph::Vec3 at) const;

 private:
  struct Heard {
    const ph::AudioSource* source;
    std::size_t text;
    std::uint32_t plays = 0;
  };
  void collect();
  std::string caption(const Heard& h) const;

  std::vector<Heard> heard_;
  std::size_t objects_seen_ = 0;
  std::string shown_;
  double shown_at_ = -1e9;
};

}  // namespace game
