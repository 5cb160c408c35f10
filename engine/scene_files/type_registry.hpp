#pragma once
// What the program knows of each component and script type: the name it goes
// by, its fields and its operations. The program fills the registry with
// explicit calls (register_<module>_types) before it loads a scene; the scene
// loader binds scene-file values through it and reports bad files precisely,
// button bindings call operations through it.
//
// A type is described next to its class (see type_builder.hpp) and added by
// its module's register function:
//
//   void register_stage_types(ph::TypeRegistry& types) {
//     PH_ADD_TYPE(types, UISCRIPT);
//   }
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene_files/field_codec_fwd.hpp"

namespace ph {

class Component;

struct FieldInfo {
  std::string name;
  std::string expected;  // what a scene file must give, for messages
  // Sets the field from a scene-file value; returns "" or what was wrong.
  std::function<std::string(Component&, const nlohmann::json&, RefResolver&)> set;
  // For reference fields (and arrays of them): the object held, or null.
  std::function<SceneObject*(const Component&, std::optional<std::size_t>)> get_object;
  // The value as a scene file would spell it; empty for a type that cannot
  // be written back.
  std::function<nlohmann::json(const Component&)> get;
  // Its strings name objects (or components), not text.
  bool is_reference = false;
};

struct OperationInfo {
  std::string name;
  bool takes_int = false;
  std::function<void(Component&, int)> call;
};

struct TypeInfo {
  std::string name;
  bool is_script = false;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  // Names and tags the type's code looks up at run time.
  std::vector<std::string> finds_names;
  std::vector<std::string> finds_tags;
  // A deeper check of a loaded scene by a component of this type: what it
  // will miss when it runs (for example the objects a stage's steps name).
  std::function<std::vector<std::string>(const Component&)> check;

  const FieldInfo* field(std::string_view n) const;
  const OperationInfo* operation(std::string_view n) const;
  std::string field_names() const;
};

class TypeRegistry {
 public:
  // The registry the program fills at start; empty until it does.
  static TypeRegistry& instance();
  void add(TypeInfo info);
  const TypeInfo* find(std::string_view name) const;
  std::vector<const TypeInfo*> all() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
};

}  // namespace ph

// Adds a type described with PH_DESCRIBE_TYPE elsewhere in the same
// namespace. Only the name is needed here, not the class or its codecs.
#define PH_ADD_TYPE(registry, Type)                    \
  do {                                                 \
    void ph_describe_type_##Type(::ph::TypeRegistry&); \
    ph_describe_type_##Type(registry);                 \
  } while (false)
