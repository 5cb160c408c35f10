#pragma once
// Describing a type for the registry, next to its class:
//
//   PH_DESCRIBE_TYPE(Panel) {
//     t.field("confirm", &Panel::confirm);
//     t.op("Close", &Panel::Close);
//     t.finds("shade");            // looked up by name at run time
//   }
//
// This pulls in the field codecs and the JSON library, so only the files that
// describe types and the scene loader include it; headers use
// type_registry.hpp or field_codec_fwd.hpp.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/component.hpp"
#include "engine/core/script.hpp"
#include "engine/scene_files/field_codec.hpp"
#include "engine/scene_files/type_registry.hpp"

namespace ph {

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
    if constexpr (requires(const V& v) { FieldCodec<V>::write(v); }) {
      f.get = [member](const Component& c) {
        return nlohmann::json(FieldCodec<V>::write(static_cast<const T&>(c).*member));
      };
    }
    f.is_reference = FieldCodec<V>::is_reference;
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
void add_type(TypeRegistry& registry, void (*describe)(TypeBuilder<T>&)) {
  TypeInfo info;
  info.name = std::string(T::kTypeName);
  info.is_script = std::is_base_of_v<Script, T>;
  info.create = [] { return std::unique_ptr<Component>(new T()); };
  TypeBuilder<T> builder(info);
  describe(builder);
  registry.add(std::move(info));
}

}  // namespace ph

// Defines ph_describe_type_<Type>(TypeRegistry&), which PH_ADD_TYPE calls
// from the module's register function; the block that follows is the
// description, with the builder named `t`.
#define PH_DESCRIBE_TYPE(Type)                                 \
  static void ph_describe_##Type(::ph::TypeBuilder<Type>& t);  \
  void ph_describe_type_##Type(::ph::TypeRegistry& registry);  \
  void ph_describe_type_##Type(::ph::TypeRegistry& registry) { \
    ::ph::add_type<Type>(registry, &ph_describe_##Type);       \
  }                                                            \
  static void ph_describe_##Type([[maybe_unused]] ::ph::TypeBuilder<Type>& t)
