#pragma once
// Plays one clip. It counts as playing for the clip's length in real time,
// also when no sound device is open, so game logic behaves the same headless.
#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace ph {

struct Clip;

class AudioSource : public Component {
  PH_COMPONENT(AudioSource)
 public:
  std::string clip;
  float volume = 1;
  bool play_on_enable = false;
  bool loop = false;
  // Heard where this object is instead of its own (a figure's steps kept on
  // a script's object); none: its own place. Objects last as long as their
  // scene, so the pointer cannot outlive what it names.
  SceneObject* follow = nullptr;

  // Plays from the start (again, if it was playing).
  void play();
  void stop();
  bool is_playing() const;
  // Counts the plays (round past the largest count), so a watcher can tell
  // a sound played again from one still playing.
  std::uint32_t plays() const { return plays_; }
  void set_volume(float v);
  // Another clip from the next play on (a step on another floor).
  void set_clip(std::string name);
  // Seconds into the clip, for the mixer.
  double position() const;
  const Clip* resolved_clip() const { return resolved_; }
  // Where the sound comes from, in the world.
  Vec3 heard_at() const;

  void on_attach() override;
  void on_enable() override;
  void on_disable() override;

 private:
  double now() const;
  const Clip* resolved_ = nullptr;
  bool playing_ = false;
  std::uint32_t plays_ = 0;
  double started_at_ = 0;
};

}  // namespace ph
