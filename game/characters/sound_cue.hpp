#pragma once
// A mark on the HUD's edge pointing to where the teacher was heard from, when
// her steps or her call come from outside the view: a player hears a sound
// behind him and wants to know which way to turn.
#include "engine/core/math.hpp"
#include "engine/core/script.hpp"

namespace ph {

class AudioSource;
class Camera;
class Image;
class RectTransform;
class TeacherAI;

class SoundCue : public Script {
  PH_COMPONENT(SoundCue)
 public:
  TeacherAI* teacher = nullptr;
  Camera* eye = nullptr;
  AudioSource* steps = nullptr;
  AudioSource* voice = nullptr;
  RectTransform* mark = nullptr;
  Image* image = nullptr;
  float heard_within = 14;  // metres
  float hold = 1.0f;        // seconds the mark stays after the sound
  // How far from the centre the mark sits, as a share of the screen's half.
  float edge = 0.88f;

  void tick() override;
  bool showing() const { return showing_; }
  // Degrees from straight ahead, clockwise seen from above, of the last sound heard.
  float bearing() const { return bearing_; }

 private:
  bool showing_ = false;
  float bearing_ = 0;
  double heard_at_ = -1e9;
};

}  // namespace ph
