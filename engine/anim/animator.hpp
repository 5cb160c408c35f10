#pragma once
// Named animation states. play(state) switches to a state; switching the
// component on starts its default state. The last state played can be asked.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"

namespace ph {

class Animator : public Component {
  PH_COMPONENT(Animator)
 public:
  std::vector<std::string> states;
  std::string default_state;

  // Unknown states are refused with a log line, as engines do.
  void play(std::string_view state);
  const std::string& last_state() const { return last_state_; }
  bool has_state(std::string_view state) const;

  void on_enable() override;

 private:
  std::string last_state_;
};

}  // namespace ph
