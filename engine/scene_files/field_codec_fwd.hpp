#pragma once
// What a header needs to declare a field codec for its own type without
// pulling in the JSON library: the codec template and the reference resolver.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace ph {

class SceneObject;

// Turns scene-file references into objects of the scene being built.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  // "name" or "parent/child"; null for an empty reference. On failure returns
  // null and sets `error`.
  virtual SceneObject* object(std::string_view ref, std::string& error) = 0;
};

template <class V, class Enable = void>
struct FieldCodec;  // no codec for this field type

}  // namespace ph
