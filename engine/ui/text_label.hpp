#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace ph {

// A line (or a few) of text, shown exactly as stored.
class TextLabel : public Component {
  PH_COMPONENT(TextLabel)
 public:
  std::string text;
  Color color{0, 0, 0, 1};
  float font_size = 28;
  // "left", "center" or "right".
  std::string align = "center";
  // A caption of its parent's image: shown only while that image is (a
  // notice whose image a script switches on and off).
  bool only_with_image = false;
};

}  // namespace ph
