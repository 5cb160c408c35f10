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

  void set_color(Color c) { color = Color::clamped(c.r, c.g, c.b, c.a); }
};

}  // namespace ph
