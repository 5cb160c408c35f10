#pragma once
// How a field of each C++ type is read from a scene-file value, and written
// back the way a scene file spells it (for tools that show and change fields
// of a running scene). Every read returns "" or a message saying what was
// expected. A codec without a write is read-only to tools.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/field_codec_fwd.hpp"

namespace ph {

// For values that hold no references.
class NullResolver : public RefResolver {
 public:
  SceneObject* object(std::string_view ref, std::string& error) override {
    error = "no reference expected here (\"" + std::string(ref) + "\")";
    return nullptr;
  }
};

std::string describe_json(const nlohmann::json& j);

// No measure in a scene (metres, degrees, seconds, pixels) comes near this;
// larger ones would only break the physics and the navigation.
inline constexpr double kMaxSceneNumber = 1e5;

// A number within +-kMaxSceneNumber; "" or what is wrong.
std::string read_scene_number(const nlohmann::json& j, double& out);

template <>
struct FieldCodec<bool> {
  static constexpr bool is_reference = false;
  static std::string expected() { return "true or false"; }
  static std::string read(const nlohmann::json& j, RefResolver&, bool& out) {
    if (!j.is_boolean()) return "expected " + expected() + ", got " + describe_json(j);
    out = j.get<bool>();
    return {};
  }
  static nlohmann::json write(bool v) { return v; }
};

template <>
struct FieldCodec<std::int32_t> {
  static constexpr bool is_reference = false;
  static std::string expected() { return "a whole number"; }
  static std::string read(const nlohmann::json& j, RefResolver&, std::int32_t& out) {
    if (j.is_number_integer()) {
      auto v = j.get<std::int64_t>();
      if (v >= std::numeric_limits<std::int32_t>::min() &&
          v <= std::numeric_limits<std::int32_t>::max()) {
        out = static_cast<std::int32_t>(v);
        return {};
      }
      return "number " + j.dump() + " is outside the 32-bit range";
    }
    if (j.is_number_unsigned()) return "number " + j.dump() + " is outside the 32-bit range";
    return "expected " + expected() + ", got " + describe_json(j);
  }
  static nlohmann::json write(std::int32_t v) { return v; }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static constexpr bool is_reference = false;
  static std::string expected() { return "a number"; }
  static std::string read(const nlohmann::json& j, RefResolver&, F& out) {
    if (!j.is_number()) return "expected " + expected() + ", got " + describe_json(j);
    double v = 0;
    if (std::string err = read_scene_number(j, v); !err.empty()) return err;
    out = static_cast<F>(v);
    return {};
  }
  static nlohmann::json write(F v) { return static_cast<double>(v); }
};

template <>
struct FieldCodec<std::string> {
  static constexpr bool is_reference = false;
  static std::string expected() { return "a string"; }
  static std::string read(const nlohmann::json& j, RefResolver&, std::string& out) {
    if (!j.is_string()) return "expected " + expected() + ", got " + describe_json(j);
    out = j.get<std::string>();
    return {};
  }
  static nlohmann::json write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vec3> {
  static constexpr bool is_reference = false;
  static std::string expected() { return "[x, y, z]"; }
  static std::string read(const nlohmann::json& j, RefResolver&, Vec3& out);
  static nlohmann::json write(Vec3 v);
};

template <>
struct FieldCodec<Vec2> {
  static constexpr bool is_reference = false;
  static std::string expected() { return "[x, y]"; }
  static std::string read(const nlohmann::json& j, RefResolver&, Vec2& out);
  static nlohmann::json write(Vec2 v);
};

template <>
struct FieldCodec<Color> {
  static constexpr bool is_reference = false;
  static std::string expected() { return "[r, g, b] or [r, g, b, a] with 0-255 values"; }
  static std::string read(const nlohmann::json& j, RefResolver&, Color& out);
  static nlohmann::json write(Color v);
};

template <>
struct FieldCodec<SceneObject*> {
  static constexpr bool is_reference = true;
  static std::string expected() { return "an object name or path, or null"; }
  static std::string read(const nlohmann::json& j, RefResolver& r, SceneObject*& out);
  // The object's name, or its path where names repeat; null for none.
  static nlohmann::json write(const SceneObject* v);
  static SceneObject* object(SceneObject* v, std::optional<std::size_t>) { return v; }
};

std::string read_component_ref(const nlohmann::json& j, RefResolver& r, std::string_view wanted,
                               Component*& out);
// "object#Type", or null.
nlohmann::json write_component_ref(const Component* c);

// A reference to a component: "object#Type", or "object" for its first
// component of the field's type.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr bool is_reference = true;
  static std::string expected() {
    return "a reference \"object#" + std::string(T::kTypeName) + "\", or null";
  }
  static std::string read(const nlohmann::json& j, RefResolver& r, T*& out) {
    Component* c = nullptr;
    std::string err = read_component_ref(j, r, T::kTypeName, c);
    if (!err.empty()) return err;
    if (!c) {
      out = nullptr;
      return {};
    }
    if (auto* t = dynamic_cast<T*>(c)) {
      out = t;
      return {};
    }
    // "object" alone: the first component that is a T.
    if (auto* t = c->object().get<T>()) {
      out = t;
      return {};
    }
    return "\"" + j.get<std::string>() + "\" is not a " + std::string(T::kTypeName);
  }
  static nlohmann::json write(const T* v) { return write_component_ref(v); }
  static SceneObject* object(T* v, std::optional<std::size_t>) {
    return v ? &v->object() : nullptr;
  }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static constexpr bool is_reference = FieldCodec<E>::is_reference;
  static std::string expected() { return "an array of " + FieldCodec<E>::expected(); }
  static std::string read(const nlohmann::json& j, RefResolver& r, std::vector<E>& out) {
    if (!j.is_array()) return "expected " + expected() + ", got " + describe_json(j);
    std::vector<E> values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      std::string err = FieldCodec<E>::read(j[i], r, values[i]);
      if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
    }
    out = std::move(values);
    return {};
  }
  static nlohmann::json write(const std::vector<E>& v) requires requires(const E& e) {
    FieldCodec<E>::write(e);
  }
  {
    nlohmann::json out = nlohmann::json::array();
    for (const E& e : v) out.push_back(FieldCodec<E>::write(e));
    return out;
  }
  static SceneObject* object(const std::vector<E>& v, std::optional<std::size_t> i) {
    if constexpr (FieldCodec<E>::is_reference) {
      std::size_t at = i.value_or(0);
      return at < v.size() ? FieldCodec<E>::object(v[at], std::nullopt) : nullptr;
    } else {
      return nullptr;
    }
  }
};

}  // namespace ph
