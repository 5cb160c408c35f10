/*
 * Turns scene-file JSON values into vectors, colours and references, and back. Readers check the
 * shape and type of a value before using it, and return an empty string on success or a message
 * otherwise. Vector components share one range check, and components gather in a local array
 * first, so a failed read leaves the caller's vector or colour as it was. A component reference
 * resolves in two steps: the object through the resolver, then the component on that object.
 */
#include "engine/scene_files/field_codec.hpp"

#include "engine/scene_files/scene_refs.hpp"

#include <cmath>

namespace ph {

std::string describe_json(const nlohmann::json& j) {
  std::string text = j.dump();
  // 37 characters plus three dots keep the quoted value within 40.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return std::string(j.type_name()) + " " + text;
}

// Needs a JSON number: get<double>() throws on other types, so test is_number() before calling.
// `out` is untouched on failure.
std::string read_scene_number(const nlohmann::json& j, double& out) {
  double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > kMaxSceneNumber)
    return "number " + j.dump() + " is out of range (-100000 to 100000)";
  out = v;
  return {};
}

namespace {

// `n` numbers of an array, each within range.
std::string read_numbers(const nlohmann::json& j, std::size_t n, const std::string& expected,
                         float* out) {
  if (!j.is_array() || j.size() != n) return "expected " + expected + ", got " + describe_json(j);
  for (const auto& v : j)
    if (!v.is_number()) return "expected " + expected + ", got " + describe_json(j);
  for (std::size_t i = 0; i < n; ++i) {
    double v = 0;
    if (std::string err = read_scene_number(j[i], v); !err.empty()) return err;
    out[i] = static_cast<float>(v);
  }
  return {};
}

}  // namespace

std::string FieldCodec<Vec3>::read(const nlohmann::json& j, RefResolver&, Vec3& out) {
  float v[3];
  if (std::string err = read_numbers(j, 3, expected(), v); !err.empty()) return err;
  out = {v[0], v[1], v[2]};
  return {};
}

nlohmann::json FieldCodec<Vec3>::write(Vec3 v) {
  return {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
}

std::string FieldCodec<Vec2>::read(const nlohmann::json& j, RefResolver&, Vec2& out) {
  float v[2];
  if (std::string err = read_numbers(j, 2, expected(), v); !err.empty()) return err;
  out = {v[0], v[1]};
  return {};
}

nlohmann::json FieldCodec<Vec2>::write(Vec2 v) {
  return {static_cast<double>(v.x), static_cast<double>(v.y)};
}

std::string FieldCodec<Color>::read(const nlohmann::json& j, RefResolver&, Color& out) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    return "expected " + expected() + ", got " + describe_json(j);
  // Alpha stays 255 when only three components are given.
  int c[4] = {255, 255, 255, 255};
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return "expected " + expected() + ", got " + describe_json(j);
    double v = j[i].get<double>();
    if (v < 0 || v > 255) return "colour component " + j[i].dump() + " is outside 0-255";
    // Drops the fraction: 127.9 becomes 127.
    c[i] = static_cast<int>(v);
  }
  out = Color::bytes(c[0], c[1], c[2], c[3]);
  return {};
}

nlohmann::json FieldCodec<Color>::write(Color v) {
  return {v.byte(0), v.byte(1), v.byte(2), v.byte(3)};
}

std::string FieldCodec<SceneObject*>::read(const nlohmann::json& j, RefResolver& r,
                                           SceneObject*& out) {
  if (j.is_null()) {
    out = nullptr;
    return {};
  }
  if (!j.is_string()) return "expected " + expected() + ", got " + describe_json(j);
  std::string err;
  SceneObject* o = r.object(j.get<std::string>(), err);
  if (!o) return err;
  out = o;
  return {};
}

nlohmann::json FieldCodec<SceneObject*>::write(const SceneObject* v) {
  if (!v) return nullptr;
  return scene_ref_of(*v);
}

std::string read_component_ref(const nlohmann::json& j, RefResolver& r, std::string_view wanted,
                               Component*& out) {
  // Cleared first, so a null value, an empty reference and a failure all leave a null pointer.
  out = nullptr;
  if (j.is_null()) return {};
  if (!j.is_string())
    return "expected a reference \"object#" + std::string(wanted) + "\", got " + describe_json(j);
  std::string ref = j.get<std::string>();
  std::string_view object_part = ref;
  // Without a '#' the field's own type is looked up. "door#Hinge" splits at index 4 into "door"
  // and "Hinge". Both views may point into `ref`, so it must outlive them.
  std::string_view type_part = wanted;
  if (auto hash = ref.find('#'); hash != std::string::npos) {
    object_part = std::string_view(ref).substr(0, hash);
    type_part = std::string_view(ref).substr(hash + 1);
  }
  std::string err;
  SceneObject* o = r.object(object_part, err);
  if (!o) return err;
  Component* c = o->get(type_part);
  // A type named after '#' must be found, or the read fails; only a bare object name falls back.
  // Any component will do, because FieldCodec<T*>::read goes from it to its object to look for a
  // T.
  if (!c && ref.find('#') == std::string::npos) {
    // No type given: any component; the caller checks it is the right kind.
    if (!o->components().empty()) c = o->components().front().get();
  }
  if (!c) return "object \"" + o->path() + "\" has no " + std::string(type_part);
  out = c;
  return {};
}

nlohmann::json write_component_ref(const Component* c) {
  if (!c) return nullptr;
  return scene_ref_of(c->object()) + "#" + std::string(c->type_name());
}

}  // namespace ph
