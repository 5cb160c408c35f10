#pragma once
// The stage's music follows how aware the teacher is of the player: over the
// calm tune, a tense layer rises while she is suspicious or searching and a
// driving one while she chases. The layers loop together (same length,
// started with the scene); this only sets their volumes, gliding so that no
// change jumps. The calm layer's volume is the scene's (the exit mutes it);
// the others take their shares of it.
#include "engine/core/script.hpp"

namespace ph {

class AudioSource;
class TeacherAI;

class TensionMusic : public Script {
  PH_COMPONENT(TensionMusic)
 public:
  TeacherAI* teacher = nullptr;
  AudioSource* base = nullptr;   // the calm layer
  AudioSource* tense = nullptr;  // suspicious, searching
  AudioSource* chase = nullptr;  // chasing
  float rise = 1.5f;             // volume gained per second at most
  float fall = 0.35f;            // volume lost per second at most

  void tick() override;

  struct Levels {
    float tense = 0, chase = 0;
  };
  // What each layer aims at, as a share of the calm layer's level.
  Levels wanted() const;
  Levels levels() const { return levels_; }

 private:
  Levels levels_;
};

}  // namespace ph
