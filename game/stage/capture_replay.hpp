#pragma once
// The last seconds before a capture, kept so the game-over panel can show
// them again: a ring of the player's eye and the teacher's poses, one a
// frame, played back through a camera of its own with a stand-in for her.
// Only looks: nothing of the game's state is touched by a replay.
#include <cstddef>
#include <deque>

#include "engine/core/math.hpp"
#include "engine/core/script.hpp"

namespace game {

class Gameover;

class capturereplay : public ph::Script {
  PH_COMPONENT(capturereplay)
 public:
  static constexpr double kKept = 10.0;  // seconds of play kept

  ph::SceneObject* eye = nullptr;      // the player's camera
  ph::SceneObject* teacher = nullptr;  // her moving body
  Gameover* capture = nullptr;
  ph::SceneObject* endpanel = nullptr;
  ph::SceneObject* bg = nullptr;
  ph::SceneObject* view = nullptr;        // the replay's root: its camera and her stand-in
  ph::SceneObject* replaycam = nullptr;   // follows the eye's poses
  ph::SceneObject* replaybody = nullptr;  // follows hers

  void tick() override;
  // The panel's button: plays the kept seconds, then shows the panel again.
  void replay();

  bool playing() const { return playing_; }
  std::size_t frames_kept() const { return frames_.size(); }
  // Seconds between the first and last frame kept.
  double seconds_kept() const;

 private:
  struct Frame {
    double at = 0;  // scaled time
    ph::Vec3 eye_at;
    ph::Quat eye_turn;
    ph::Vec3 her_at;
    ph::Quat her_turn;
  };
  void keep();
  void show(const Frame& f);
  void finish();

  std::deque<Frame> frames_;
  bool playing_ = false;
  double played_ = 0;  // seconds into the recording
  std::size_t shown_ = 0;
};

}  // namespace game
