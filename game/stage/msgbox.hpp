#pragma once
// The objective text box of a stage: other scripts write its text and start
// the reveal. Every reveal reads the text afresh at each step, and a new
// reveal never stops one that is running.
#include <string>

#include "engine/core/script.hpp"

namespace game {

class msgbox : public ph::Script {
  PH_COMPONENT(msgbox)
 public:
  float delay = 0.1f;
  std::string fullText;

  void start() override;
  // Starts a reveal of fullText owned by the text box.
  void fun();
  // A reveal for a caller that starts and owns the routine itself.
  ph::Routine ShowText();

  const std::string& shown() const { return currentText; }

 private:
  std::string currentText;
};

}  // namespace game
