#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace ph {

// A coloured rectangle, optionally with a named procedural sprite.
class Image : public Component {
  PH_COMPONENT(Image)
 public:
  Color color{};
  std::string sprite;
  // A backdrop for text: drawn only while a child's label has text to show.
  bool only_with_text = false;

  void set_color(Color c) { color = Color::clamped(c.r, c.g, c.b, c.a); }
};

}  // namespace ph
