/*
 * Keeps the described component types and finds them, their fields and their operations by name,
 * with plain scans in the order they were added.
 */
#include "engine/scene_files/type_registry.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace ph {

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
  for (const auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

// For error messages: "a, b", or "none" for a type without fields.
std::string TypeInfo::field_names() const {
  std::string out;
  for (const auto& f : fields) {
    if (!out.empty()) out += ", ";
    out += f.name;
  }
  return out.empty() ? "none" : out;
}

TypeRegistry& TypeRegistry::instance() {
  // Built on first use, so it is ready whenever a caller asks.
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::add(TypeInfo info) {
  if (find(info.name)) {
    log_error("types: ", info.name, " is registered twice; keeping the first");
    return;
  }
  // Each TypeInfo has its own allocation, so pointers from find and all stay valid as the list
  // grows.
  types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  for (const auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_) out.push_back(t.get());
  // Sorted, so the result does not depend on registration order.
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return out;
}

}  // namespace ph
