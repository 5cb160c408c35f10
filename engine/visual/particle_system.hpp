#pragma once
// A particle effect: a burst of small coloured puffs for a few seconds.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace ph {

class ParticleSystem : public Component {
  PH_COMPONENT(ParticleSystem)
 public:
  Color color{1, 0.85f, 0.2f, 1};
  float duration = 2;  // seconds of scaled time
  bool loop = false;
  bool play_on_enable = true;

  void play();
  void stop();
  bool is_playing() const;
  // Seconds since the effect started, for drawing.
  double age() const;

  void on_enable() override;
  void on_disable() override;

 private:
  bool playing_ = false;
  double started_ = 0;
};

}  // namespace ph
