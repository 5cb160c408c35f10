#pragma once
// Every component and script type declares once, next to its class, the name
// it goes by, its fields and its operations:
//
//   PH_REGISTER_TYPE(Panel) {
//     t.field("confirm", &Panel::confirm);
//     t.op("Close", &Panel::Close);
//     t.finds("shade");            // looked up by name at run time
//   }
//
// The scene loader binds scene-file values through it and reports bad files
// precisely; button bindings call operations through it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.hpp"
#include "engine/core/script.hpp"
#include "engine/scene_files/field_codec.hpp"

namespace ph {

struct FieldInfo {
  std::string name;
  std::string expected;  // what a scene file must give, for messages
  // Sets the field from a scene-file value; returns "" or what was wrong.
  std::function<std::string(Component&, const nlohmann::json&, RefResolver&)> set;
  // For reference fields (and arrays of them): the object held, or null.
  std::function<SceneObject*(const Component&, std::optional<std::size_t>)> get_object;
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
  static TypeRegistry& instance();
  void add(TypeInfo info);
  const TypeInfo* find(std::string_view name) const;
  std::vector<const TypeInfo*> all() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // `member` may belong to a base class of T.
  template <class V, class B>
  TypeBuilder& field(std::string name, V B::*member) {
    static_assert(std::is_base_of_v<B, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.expected = FieldCodec<V>::expected();
    f.set = [member](Component& c, const nlohmann::json& j, RefResolver& r) {
      return FieldCodec<V>::read(j, r, static_cast<T&>(c).*member);
    };
    if constexpr (FieldCodec<V>::is_reference) {
      f.get_object = [member](const Component& c, std::optional<std::size_t> i) {
        return FieldCodec<V>::object(static_cast<const T&>(c).*member, i);
      };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)()) {
    info_.operations.push_back(
        {std::move(name), false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)(int)) {
    info_.operations.push_back(
        {std::move(name), true, [fn](Component& c, int v) { (static_cast<T&>(c).*fn)(v); }});
    return *this;
  }
  template <class... Names>
  TypeBuilder& finds(Names... names) {
    (info_.finds_names.push_back(std::string(names)), ...);
    return *this;
  }
  template <class... Tags>
  TypeBuilder& finds_tagged(Tags... tags) {
    (info_.finds_tags.push_back(std::string(tags)), ...);
    return *this;
  }
  TypeBuilder& check(std::vector<std::string> (T::*fn)() const) {
    info_.check = [fn](const Component& c) { return (static_cast<const T&>(c).*fn)(); };
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class T>
bool register_type(void (*describe)(TypeBuilder<T>&)) {
  TypeInfo info;
  info.name = std::string(T::kTypeName);
  info.is_script = std::is_base_of_v<Script, T>;
  info.create = [] { return std::unique_ptr<Component>(new T()); };
  TypeBuilder<T> builder(info);
  describe(builder);
  TypeRegistry::instance().add(std::move(info));
  return true;
}

#define PH_REGISTER_TYPE(Type)                                \
  static void ph_describe_##Type(::ph::TypeBuilder<Type>& t); \
  [[maybe_unused]] static const bool ph_registered_##Type =   \
      ::ph::register_type<Type>(&ph_describe_##Type);         \
  static void ph_describe_##Type([[maybe_unused]] ::ph::TypeBuilder<Type>& t)

}  // namespace ph
