#pragma once
// Types the objective of the scene when it starts, chosen by the scene's
// index in the build list.
#include <cstdint>
#include <string>

#include "engine/core/script.hpp"

namespace game {

class TypeWriterEffect : public ph::Script {
  PH_COMPONENT(TypeWriterEffect)
 public:
  std::int32_t scene = 0;
  float delay = 0.1f;

  void start() override;
  ph::Routine ShowText();

  const std::string& objective() const { return fullTxt; }

 private:
  std::string fullTxt;
  std::string currentText;
};

}  // namespace game
