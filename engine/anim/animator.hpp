#pragma once
// Named animation states, each a small transform animation of the object
// relative to where it stood when the scene was built:
//   { "type": "Animator", "default_state": "idle",
//     "states": [ "idle",
//                 { "name": "lift", "duration": 1,
//                   "keys": [ { "t": 0, "rotation": [0, 0, 0] },
//                             { "t": 1, "rotation": [0, -95, 0] } ] } ] }
// A state may name a pose for a jointed figure on the same object ("pose":
// "sit"); the figure takes it up over the state's duration. A state marked
// "from_here" moves the object from wherever it is when the state starts
// (a figure that walked and turned), not from where the scene built it.
// play(state) starts a state from its beginning; switching the component on
// starts its default state. The last state played can be asked for.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/scene_files/field_codec_fwd.hpp"

namespace ph {

struct AnimKey {
  float t = 0;
  std::optional<Vec3> position;  // offset from the rest place
  std::optional<Vec3> rotation;  // Euler degrees on top of the rest rotation
  std::optional<Vec3> scale;     // factor on the rest scale
};

struct AnimState {
  std::string name;
  float duration = 0;
  bool loop = false;
  std::vector<AnimKey> keys;
  std::string pose;  // for a Figure on the object: "sit", "pickup", ...
  bool from_here = false;
};

class Animator : public Component {
  PH_COMPONENT(Animator)
 public:
  std::vector<AnimState> states;
  std::string default_state;

  // Unknown states are refused with a log line, as engines do. A switched-off
  // animator takes the state but holds still until it is switched on.
  void play(std::string_view state);
  const std::string& last_state() const { return last_state_; }
  bool has_state(std::string_view state) const;
  float state_time() const { return time_; }
  // The state playing or last played; null before any.
  const AnimState* current() const { return current_; }

  void on_attach() override;
  void on_enable() override;
  void update(double dt, double unscaled_dt) override;

 private:
  const AnimState* find(std::string_view state) const;
  void apply(const AnimState& s, float t);

  std::string last_state_;
  const AnimState* current_ = nullptr;
  float time_ = 0;
  Vec3 rest_position_{};
  Quat rest_rotation_{};
  Vec3 rest_scale_{1, 1, 1};
};

template <>
struct FieldCodec<AnimState> {
  static constexpr bool is_reference = false;
  static std::string expected() {
    return "a state name or {\"name\", \"duration\", \"loop\", \"pose\", \"from_here\", \"keys\": "
           "[{\"t\", "
           "\"position\", \"rotation\", \"scale\"}]}";
  }
  static std::string read(const nlohmann::json& j, RefResolver& r, AnimState& out);
  // A state with nothing but a name is written as its name.
  static nlohmann::json write(const AnimState& s);
};

}  // namespace ph
