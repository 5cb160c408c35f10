#pragma once
// The HUD's reading of the teacher: a word (calm, suspicious, searching,
// chasing) and a bar that fills as her awareness grows, so a player sees her
// notice him before she acts and can back off.
#include "engine/core/script.hpp"

namespace ph {

class Image;
class RectTransform;
class TextLabel;
class TeacherAI;

class AwarenessMeter : public Script {
  PH_COMPONENT(AwarenessMeter)
 public:
  TeacherAI* teacher = nullptr;
  TextLabel* label = nullptr;
  Image* bar = nullptr;           // its colour follows the state
  RectTransform* fill = nullptr;  // its width follows her awareness
  float full_width = 160;

  void tick() override;
  // "calm", "suspicious", "searching" or "chasing".
  const char* word() const;
};

}  // namespace ph
