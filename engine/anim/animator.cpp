/*
 * Reads animation states from scene files, writes them back, and plays them on the owning object.
 * The codec turns each JSON entry into a named state with its keys sorted by time. Attaching
 * records the object's rest transform, play() picks a state and rewinds the clock, and update()
 * advances that clock and has apply() blend the keys on top of the rest transform. The rest
 * transform must be recorded before the first apply(), because keys hold offsets from it and not
 * absolute places.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/scene_files/type_builder.hpp"

namespace ph {

PH_DESCRIBE_TYPE(Animator) {
  t.field("states", &Animator::states);
  t.field("default_state", &Animator::default_state);
}

// Returns an empty string on success and an error message otherwise. The object form is read into
// a local state, so a failure there leaves `out` as it was.
std::string FieldCodec<AnimState>::read(const nlohmann::json& j, RefResolver& r, AnimState& out) {
  if (j.is_string()) {
    out = AnimState{};
    out.name = j.get<std::string>();
    return out.name.empty() ? "a state needs a name" : "";
  }
  if (!j.is_object()) return "expected " + expected() + ", got " + describe_json(j);
  AnimState s;
  for (const auto& [key, value] : j.items()) {
    std::string err;
    if (key == "name")
      err = FieldCodec<std::string>::read(value, r, s.name);
    else if (key == "duration")
      err = FieldCodec<float>::read(value, r, s.duration);
    else if (key == "loop")
      err = FieldCodec<bool>::read(value, r, s.loop);
    else if (key == "pose")
      err = FieldCodec<std::string>::read(value, r, s.pose);
    else if (key == "from_here")
      err = FieldCodec<bool>::read(value, r, s.from_here);
    else if (key == "keys") {
      if (!value.is_array()) return "keys: expected an array";
      for (std::size_t i = 0; i < value.size(); ++i) {
        const auto& k = value[i];
        if (!k.is_object() || !k.contains("t"))
          return "keys[" + std::to_string(i) + "]: needs \"t\"";
        AnimKey key_frame;
        for (const auto& [kk, kv] : k.items()) {
          std::string e;
          Vec3 v;
          if (kk == "t") {
            e = FieldCodec<float>::read(kv, r, key_frame.t);
          } else if (kk == "position" || kk == "rotation" || kk == "scale") {
            e = FieldCodec<Vec3>::read(kv, r, v);
            (kk == "position" ? key_frame.position
                              : (kk == "rotation" ? key_frame.rotation : key_frame.scale)) = v;
          } else {
            e = "unknown key \"" + kk + "\"";
          }
          // The index and key name go in front of the message, and the caller's branch returns at
          // once, so the first bad key ends the read.
          if (!e.empty()) return "keys[" + std::to_string(i) + "]." + kk + ": " + e;
        }
        s.keys.push_back(key_frame);
      }
      // Scene authors may list keys in any order. The duration fallback below and the search in
      // apply() both rely on ascending times.
      std::sort(s.keys.begin(), s.keys.end(),
                [](const AnimKey& a, const AnimKey& b) { return a.t < b.t; });
    } else {
      err = "unknown key \"" + key + "\"";
    }
    if (!err.empty()) return key + ": " + err;
  }
  if (s.name.empty()) return "a state needs a name";
  // Without a usable duration the last key's time stands in: keys at 0 and 1 give a duration of 1.
  if (s.duration <= 0 && !s.keys.empty()) s.duration = s.keys.back().t;
  out = std::move(s);
  return {};
}

nlohmann::json FieldCodec<AnimState>::write(const AnimState& s) {
  // The short form is used just when every other field has its default, since reading a bare name
  // back resets them all.
  if (s.duration == 0 && !s.loop && s.keys.empty() && s.pose.empty() && !s.from_here) return s.name;
  nlohmann::json keys = nlohmann::json::array();
  for (const AnimKey& k : s.keys) {
    nlohmann::json key = {{"t", static_cast<double>(k.t)}};
    if (k.position) key["position"] = FieldCodec<Vec3>::write(*k.position);
    if (k.rotation) key["rotation"] = FieldCodec<Vec3>::write(*k.rotation);
    if (k.scale) key["scale"] = FieldCodec<Vec3>::write(*k.scale);
    keys.push_back(std::move(key));
  }
  nlohmann::json out = {{"name", s.name},
                        {"duration", static_cast<double>(s.duration)},
                        {"loop", s.loop},
                        {"keys", std::move(keys)}};
  if (!s.pose.empty()) out["pose"] = s.pose;
  if (s.from_here) out["from_here"] = true;
  return out;
}

// The first match wins if two states share a name. play() keeps the returned address in current_,
// so `states` must not be resized once a state has been played.
const AnimState* Animator::find(std::string_view state) const {
  for (const auto& s : states)
    if (s.name == state) return &s;
  return nullptr;
}

bool Animator::has_state(std::string_view state) const {
  return find(state) != nullptr;
}

void Animator::on_attach() {
  rest_position_ = object().local_position();
  rest_rotation_ = object().local_rotation();
  rest_scale_ = object().local_scale();
  scene().add_updatable(this);
}

void Animator::play(std::string_view state) {
  const AnimState* s = find(state);
  if (!s) {
    log_warn("animator \"", object().path(), "\": no state \"", state, "\"");
    return;
  }
  last_state_ = s->name;
  // Playing the state that is already current restarts it from time 0.
  current_ = s;
  time_ = 0;
  // The new rest transform stays in force for states played later, until another from_here state
  // replaces it.
  if (s->from_here) {
    rest_position_ = object().local_position();
    rest_rotation_ = object().local_rotation();
    rest_scale_ = object().local_scale();
  }
  if (live()) apply(*s, 0);
}

void Animator::on_enable() {
  if (!default_state.empty()) play(default_state);
}

void Animator::update(double dt, double) {
  if (!current_) return;
  // The clock runs for a state of no keys too: a figure's pose follows it.
  time_ += static_cast<float>(dt);
  // A one-shot state's clock stops at its duration, so state_time() divided by duration ends at
  // exactly 1. A looping state's clock keeps growing, and the wrap below works on a copy.
  if (!current_->loop && current_->duration > 0) time_ = std::min(time_, current_->duration);
  if (current_->keys.empty()) return;
  float t = time_;
  if (current_->duration > 0) {
    if (current_->loop)
      t = std::fmod(t, current_->duration);
    else
      t = std::min(t, current_->duration);
  }
  apply(*current_, t);
}

// For a rotation keyed 0 at t=0 and -95 at t=1, t=0.25 gives u=0.25 and a turn of -23.75 degrees.
void Animator::apply(const AnimState& s, float t) {
  if (s.keys.empty()) return;
  // Each channel interpolates between the keys that set it.
  auto channel = [&](auto member) {
    const AnimKey* before = nullptr;
    const AnimKey* after = nullptr;
    for (const auto& k : s.keys) {
      if (!(k.*member)) continue;
      if (k.t <= t) before = &k;
      if (k.t >= t && !after) after = &k;
    }
    // Times before a channel's first key hold that key, and times after its last key hold the
    // last. A channel set by no key yields nothing.
    if (!before && !after) return std::optional<Vec3>();
    if (!before) return std::optional<Vec3>(*(after->*member));
    // A time that falls exactly on a key finds it as both neighbours. Returning here avoids
    // dividing by zero below.
    if (!after || after == before || after->t <= before->t)
      return std::optional<Vec3>(*(before->*member));
    float u = (t - before->t) / (after->t - before->t);
    return std::optional<Vec3>(lerp(*(before->*member), *(after->*member), u));
  };
  // A channel without keys leaves that part of the transform untouched, so something else may move
  // the object meanwhile.
  if (auto p = channel(&AnimKey::position)) object().set_local_position(rest_position_ + *p);
  if (auto r = channel(&AnimKey::rotation))
    object().set_local_rotation(rest_rotation_ * Quat::euler(*r));
  if (auto sc = channel(&AnimKey::scale)) object().set_local_scale(ph::scale(rest_scale_, *sc));
}

}  // namespace ph
