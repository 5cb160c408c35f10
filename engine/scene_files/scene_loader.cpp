/*
 * Turns JSON scene text into a live Scene in two passes. The first walks a file and its includes,
 * creates objects and components at once, and only stores the component field values. The second,
 * apply_fields, writes those values when the whole tree stands, so a field may refer to an object
 * described later. Problems go into one shared error list and the walk carries on where it can, so
 * a single load reports many; if the list has grown by the end, finish drops the scene.
 */
#include "engine/scene_files/scene_loader.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/scene_files/field_codec.hpp"
#include "engine/scene_files/generators.hpp"
#include "engine/scene_files/json_file.hpp"
#include "engine/scene_files/scene_refs.hpp"
#include "engine/scene_files/type_registry.hpp"

namespace ph {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The scene file itself is depth 0, so a chain of 16 includes below it still loads and the 17th is
// refused.
constexpr int kMaxIncludeDepth = 16;
// All the files one scene reads, includes counted each time: a few pieces
// included many times over must not read without end either.
constexpr std::size_t kMaxSceneBytes = 8 * kMaxDataFileBytes;

// The raw values of one component, held until apply_fields. The pointers own nothing: the
// component belongs to its object and the type to the registry.
struct PendingComponent {
  Component* component = nullptr;
  const TypeInfo* type = nullptr;
  SceneObject* object = nullptr;
  json fields = json::object();
  std::map<std::string, std::string> field_file;  // which file gave each field
};

std::optional<std::string> component_type(const json& desc);

// State of one load. It keeps references to the scene and the error list, so both must outlive it.
// It is also the resolver handed to the field setters, which is how a reference in a field gets
// looked up in the scene being built.
class Builder : public RefResolver {
 public:
  Builder(const fs::path& dir, Scene& scene, std::vector<std::string>& errors)
      : dir_(dir), scene_(scene), errors_(errors) {}

  void build_file(const fs::path& file, SceneObject* parent, int depth);
  // The same for a file's text already read.
  void build_text(const std::string& text, const fs::path& file, SceneObject* parent, int depth);
  // Call once, after the build call has returned: before that, objects may be missing and patches
  // may still replace values.
  void apply_fields();

  SceneObject* object(std::string_view ref, std::string& error) override;

 private:
  void error(const std::string& file, const SceneObject* o, const std::string& what) {
    if (o)
      errors_.push_back(file + ": object \"" + o->path() + "\": " + what);
    else
      errors_.push_back(file + ": " + what);
  }
  std::optional<fs::path> include_path(const json& value, const std::string& file);
  void build_objects(const json& list, const std::string& file, SceneObject* parent, int depth);
  void build_object(const json& desc, const std::string& file, SceneObject* parent, int depth);
  void add_component(const json& desc, const std::string& file, SceneObject& o);
  void modify_component(const json& desc, const std::string& file, SceneObject& o);
  void apply_patch(const json& patch, const std::string& file, int depth);
  void generate(const json& desc, const std::string& file, SceneObject* parent, int depth);
  void set_common(const json& desc, const std::string& file, SceneObject& o);

  fs::path dir_;
  Scene& scene_;
  std::vector<std::string>& errors_;
  // In order of creation, which is also the order in which fields are set.
  std::vector<PendingComponent> pending_;
  // Maps to a position and not to a pointer, because pending_ moves its elements when it grows.
  std::map<const Component*, std::size_t> pending_index_;
  // Files being built right now, outermost first. Used to spot cycles and to say where a bad file
  // was included from.
  std::vector<fs::path> include_stack_;
  std::size_t bytes_read_ = 0;
  // Once set, build_file returns without a word, so the limit is reported once and not for each
  // include that remains.
  bool over_budget_ = false;
};

// "..", absolute paths and links that leave `dir`: scene files read only
// inside their folder. Returns the reason, or "" when `rel` stays inside.
std::string leaves_folder(const fs::path& dir, const fs::path& rel) {
  if (rel.empty()) return "is empty";
  // On Windows "C:x" is not absolute, yet joining it to `dir` could replace `dir`; the root name
  // test catches that.
  if (rel.is_absolute() || rel.has_root_name()) return "must stay inside the scene folder";
  // Any ".." is refused, even in "a/../b", which would end up inside.
  for (const auto& part : rel)
    if (part == "..") return "must stay inside the scene folder";
  // Follow links: the real place must still be under the real folder.
  std::error_code ec;
  // The weak form accepts a path whose last parts do not exist, so a missing file passes here and
  // is reported by the code that reads it.
  fs::path root = fs::weakly_canonical(dir, ec);
  if (ec) return "";
  if (root.filename().empty()) root = root.parent_path();  // "scenes/" names "scenes"
  fs::path real = fs::weakly_canonical(dir / rel, ec);
  if (ec) return "";
  // Compares whole path parts, not characters: "/data/scenes2/a" is not under "/data/scenes",
  // though the text starts the same. `real` is inside when every part of `root` was matched.
  auto [r, p] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (r != root.end())
    return "must stay inside the scene folder (it links to " + real.string() + ")";
  return "";
}

// An empty result means the error is already reported, so callers just skip the include.
std::optional<fs::path> Builder::include_path(const json& value, const std::string& file) {
  if (!value.is_string()) {
    error(file, nullptr, "include: expected a file name, got " + describe_json(value));
    return std::nullopt;
  }
  fs::path rel(value.get<std::string>());
  // Pieces live inside the scene folder.
  if (std::string why = leaves_folder(dir_, rel); !why.empty()) {
    error(file, nullptr, "include \"" + rel.string() + "\" " + why);
    return std::nullopt;
  }
  return dir_ / rel;
}

void Builder::build_file(const fs::path& file, SceneObject* parent, int depth) {
  if (over_budget_) return;
  std::string text, read_error;
  if (!read_data_file(file, text, read_error)) {
    // This file is not on the stack yet, so the top entry is the one that includes it.
    if (!include_stack_.empty())
      read_error += " (included from " + include_stack_.back().string() + ")";
    errors_.push_back(read_error);
    return;
  }
  build_text(text, file, parent, depth);
}

// Runs one file's text: includes first, then objects, then patches. `parent` is where top-level
// objects are attached, or null for the root of the scene. The early returns all come before the
// file is pushed on include_stack_, which keeps push and pop paired.
void Builder::build_text(const std::string& text, const fs::path& file, SceneObject* parent,
                         int depth) {
  std::string name = file.string();
  if (depth > kMaxIncludeDepth) {
    error(name, nullptr, "includes nest deeper than " + std::to_string(kMaxIncludeDepth));
    return;
  }
  // Only files still open count as a cycle. Listing the same piece twice side by side is allowed
  // and builds its objects twice.
  for (const auto& open : include_stack_)
    if (open == file) {
      error(name, nullptr, "includes itself (through " + include_stack_.back().string() + ")");
      return;
    }
  // Counted before parsing, so a broken file uses up the budget too. A total of exactly
  // kMaxSceneBytes passes; one byte more stops the load.
  bytes_read_ += text.size();
  if (bytes_read_ > kMaxSceneBytes) {
    over_budget_ = true;
    error(name, nullptr,
          "the scene and its includes read more than " + std::to_string(kMaxSceneBytes) +
              " bytes; stopped here");
    return;
  }
  std::string parse_error;
  auto doc = parse_json_text(text, name, parse_error);
  if (!doc) {
    if (!include_stack_.empty())
      parse_error += " (included from " + include_stack_.back().string() + ")";
    errors_.push_back(parse_error);
    return;
  }
  if (!doc->is_object()) {
    error(name, nullptr, "expected an object with \"objects\", got " + describe_json(*doc));
    return;
  }
  include_stack_.push_back(file);
  // An unknown key is reported but does not stop the file, so its other problems show up in the
  // same run.
  for (const auto& [key, value] : doc->items())
    if (key != "include" && key != "objects" && key != "patch")
      error(name, nullptr, "unknown key \"" + key + "\" (expected include, objects, patch)");
  // Includes must come before patches, since a patch can only find objects that already exist.
  if (doc->contains("include")) {
    const json& inc = (*doc)["include"];
    // A lone value is wrapped, so "a.json" and ["a.json"] take the same path; include_path rejects
    // entries that are not strings.
    json list = inc.is_array() ? inc : json::array({inc});
    for (const auto& item : list)
      if (auto path = include_path(item, name)) build_file(*path, parent, depth + 1);
  }
  if (doc->contains("objects")) build_objects((*doc)["objects"], name, parent, depth);
  if (doc->contains("patch")) {
    const json& patches = (*doc)["patch"];
    if (!patches.is_array())
      error(name, nullptr, "patch: expected an array, got " + describe_json(patches));
    else
      for (const auto& p : patches) apply_patch(p, name, depth);
  }
  include_stack_.pop_back();
}

// Shared by top-level objects, children, patch add_children and generator output, so all of them
// follow the same rules.
void Builder::build_objects(const json& list, const std::string& file, SceneObject* parent,
                            int depth) {
  if (!list.is_array()) {
    error(file, parent, "objects: expected an array, got " + describe_json(list));
    return;
  }
  for (const auto& desc : list) build_object(desc, file, parent, depth);
}

// An entry is one of three kinds, tested in this order: an include, a generator call, or a plain
// object.
void Builder::build_object(const json& desc, const std::string& file, SceneObject* parent,
                           int depth) {
  if (!desc.is_object()) {
    error(file, parent, "expected an object description, got " + describe_json(desc));
    return;
  }
  if (desc.contains("include")) {
    // Extra keys are an error, but the include is still built so that its own problems are
    // reported as well.
    if (desc.size() != 1) error(file, parent, "an include entry holds only \"include\"");
    if (auto path = include_path(desc["include"], file)) build_file(*path, parent, depth + 1);
    return;
  }
  // The whole entry is passed on, because the generator reads its own settings from it.
  if (desc.contains("generate")) {
    generate(desc, file, parent, depth);
    return;
  }
  static const std::set<std::string> kKeys = {"name",     "tag",   "active",     "position",
                                              "rotation", "scale", "components", "children"};
  // With no name nothing is created, so the components and children of this entry go unchecked.
  if (!desc.contains("name") || !desc["name"].is_string() ||
      desc["name"].get<std::string>().empty()) {
    error(file, parent, "an object needs a \"name\" (a non-empty string)");
    return;
  }
  std::string name = desc["name"].get<std::string>();
  // Created before the other keys are checked, so that their errors can quote the object's path.
  SceneObject& o = scene_.create(name, parent);
  // '/' separates the steps of a path and '#' introduces a component type, so a name holding
  // either could not be referred to.
  if (name.find_first_of("/#") != std::string::npos)
    error(file, &o, "object names may not hold '/' or '#'");
  for (const auto& [key, value] : desc.items())
    if (!kKeys.contains(key)) error(file, &o, "unknown key \"" + key + "\"");
  set_common(desc, file, o);
  if (desc.contains("components")) {
    const json& comps = desc["components"];
    if (!comps.is_array())
      error(file, &o, "components: expected an array, got " + describe_json(comps));
    else
      for (const auto& c : comps) add_component(c, file, o);
  }
  // `depth` is passed unchanged: it counts nested includes, not nested objects.
  if (desc.contains("children")) build_objects(desc["children"], file, &o, depth);
}

// Runs a named generator and builds the list it returns as if it had been written in the file,
// under the same parent.
void Builder::generate(const json& desc, const std::string& file, SceneObject* parent, int depth) {
  if (!desc["generate"].is_string()) {
    error(file, parent, "generate: expected a generator name");
    return;
  }
  std::string name = desc["generate"].get<std::string>();
  const Generator* generator = GeneratorRegistry::instance().find(name);
  if (!generator) {
    error(file, parent, "generate: unknown generator \"" + name + "\"");
    return;
  }
  GeneratorContext context;
  context.scenes_dir = dir_;
  // Gives the generator file access under the same folder rule as includes. It captures this
  // Builder, so a generator must not keep it beyond the call.
  context.read = [this](const std::string& relative, std::string& err) {
    if (std::string why = leaves_folder(dir_, relative); !why.empty()) {
      err = "\"" + relative + "\" " + why;
      return std::optional<json>();
    }
    return read_json_file(dir_ / relative, err);
  };
  std::string err;
  auto objects = (*generator)(desc, context, err);
  if (!objects) {
    error(file, parent, "generate " + name + ": " + err);
    return;
  }
  // The longer file label serves error messages only; it tells a generated object from one written
  // by hand.
  build_objects(*objects, file + " (generated by " + name + ")", parent, depth);
}

// Used for new objects and for patches. Only keys that are present are touched, so a patch that
// gives just "active" leaves position, rotation and scale as they were.
void Builder::set_common(const json& desc, const std::string& file, SceneObject& o) {
  // These values hold no references, but the codecs require a resolver argument.
  NullResolver none;
  if (desc.contains("tag")) {
    if (desc["tag"].is_string())
      o.set_tag(desc["tag"].get<std::string>());
    else
      error(file, &o, "tag: expected a string, got " + describe_json(desc["tag"]));
  }
  if (desc.contains("active")) {
    bool active = true;
    if (auto err = FieldCodec<bool>::read(desc["active"], none, active); !err.empty())
      error(file, &o, "active: " + err);
    else
      o.set_active(active);
  }
  if (desc.contains("position")) {
    Vec3 p;
    if (auto err = FieldCodec<Vec3>::read(desc["position"], none, p); !err.empty())
      error(file, &o, "position: " + err);
    else
      o.set_local_position(p);
  }
  if (desc.contains("rotation")) {
    Vec3 r;
    if (auto err = FieldCodec<Vec3>::read(desc["rotation"], none, r); !err.empty())
      error(file, &o, "rotation: " + err + " (Euler angles in degrees)");
    else
      o.set_local_rotation(Quat::euler(r));
  }
  if (desc.contains("scale")) {
    // Either three numbers or a single one for all axes: 2 becomes (2, 2, 2).
    const json& s = desc["scale"];
    Vec3 v{1, 1, 1};
    double k = 1;
    if (s.is_number()) {
      if (auto err = read_scene_number(s, k); !err.empty())
        error(file, &o, "scale: " + err);
      else
        v = Vec3{1, 1, 1} * static_cast<float>(k);
    } else if (auto err = FieldCodec<Vec3>::read(s, none, v); !err.empty()) {
      error(file, &o, "scale: " + err + " or a number");
    }
    o.set_local_scale(v);
  }
}

// The component's type: "type", or "component" for a script that has a field
// named "type" of its own.
std::optional<std::string> component_type(const json& desc) {
  if (!desc.is_object()) return std::nullopt;
  // "component" wins whenever it is present. If it is there but not a string the result is empty;
  // "type" is not tried instead, since it would then be a script field.
  const char* key = desc.contains("component") ? "component" : "type";
  if (!desc.contains(key) || !desc[key].is_string()) return std::nullopt;
  return desc[key].get<std::string>();
}

// Creates and attaches the component now, then lets modify_component store its fields as it would
// for a patch.
void Builder::add_component(const json& desc, const std::string& file, SceneObject& o) {
  auto named_type = component_type(desc);
  if (!named_type) {
    error(file, &o, "a component needs a \"type\", got " + describe_json(desc));
    return;
  }
  std::string type_name = *named_type;
  const TypeInfo* type = TypeRegistry::instance().find(type_name);
  if (!type) {
    error(file, &o, "unknown component or script type \"" + type_name + "\"");
    return;
  }
  Component& c = o.attach(type->create());
  PendingComponent p;
  p.component = &c;
  p.type = type;
  p.object = &o;
  // Read before the push, so the size equals the index the new entry is about to get.
  pending_index_[&c] = pending_.size();
  pending_.push_back(std::move(p));
  modify_component(desc, file, o);
}

// Records field values for a component that this load created; nothing is converted here. Field
// names and value types are checked later, in apply_fields.
void Builder::modify_component(const json& desc, const std::string& file, SceneObject& o) {
  auto named_type = component_type(desc);
  if (!named_type) {
    error(file, &o, "a component needs a \"type\", got " + describe_json(desc));
    return;
  }
  std::string type_name = *named_type;
  const char* type_key = desc.contains("component") ? "component" : "type";
  Component* c = o.get(type_name);
  // A component missing from the index was not created from a description, so there is no entry to
  // hold its values; it is treated like a missing one.
  auto it = c ? pending_index_.find(c) : pending_index_.end();
  if (it == pending_index_.end()) {
    error(file, &o, "has no " + type_name + " to change");
    return;
  }
  PendingComponent& p = pending_[it->second];
  for (const auto& [key, value] : desc.items()) {
    // Skips only the key that named the type. In {"component": "Notice", "type":
    // "message#TextLabel"}, "type" goes on to be stored as a field.
    if (key == type_key) continue;
    // Applied at once because it needs no reference. The key never reaches the described fields,
    // so a script field called "enabled" cannot be set from a scene.
    if (key == "enabled") {
      if (!value.is_boolean())
        error(file, &o,
              type_name + ".enabled: expected true or false, got " + describe_json(value));
      else
        c->set_enabled(value.get<bool>());
      continue;
    }
    // A later value replaces an earlier one, so a patch wins over the piece it changes and only
    // the final value is converted. The file name is replaced along with it, so an error points at
    // the file that gave the value in use.
    p.fields[key] = value;
    p.field_file[key] = file;
  }
}

// Changes one object that already exists. The keys are applied in a fixed order, whatever their
// order in the file.
void Builder::apply_patch(const json& patch, const std::string& file, int depth) {
  if (!patch.is_object() || !patch.contains("object") || !patch["object"].is_string()) {
    error(file, nullptr, "patch: each entry needs \"object\" (a name or path)");
    return;
  }
  std::string err;
  // Searches everything built so far, not just this file's objects, so the name must be unique in
  // the scene at this moment.
  SceneObject* o = object(patch["object"].get<std::string>(), err);
  if (!o) {
    error(file, nullptr, "patch: " + err);
    return;
  }
  static const std::set<std::string> kKeys = {
      "object",   "name",  "tag",        "active",         "position",
      "rotation", "scale", "components", "add_components", "add_children"};
  for (const auto& [key, value] : patch.items())
    if (!kKeys.contains(key)) error(file, o, "patch: unknown key \"" + key + "\"");
  set_common(patch, file, *o);
  // From here on the object answers to its new name. Later patches must use it, and so must all
  // field references, since those are resolved after the last patch.
  if (patch.contains("name")) {
    if (patch["name"].is_string())
      o->set_name(patch["name"].get<std::string>());
    else
      error(file, o, "patch: name: expected a string");
  }
  // Runs before add_components, so it reaches components the object had before this patch, not the
  // ones the patch adds.
  if (patch.contains("components")) {
    if (!patch["components"].is_array())
      error(file, o, "patch: components: expected an array");
    else
      for (const auto& c : patch["components"]) modify_component(c, file, *o);
  }
  if (patch.contains("add_components")) {
    if (!patch["add_components"].is_array())
      error(file, o, "patch: add_components: expected an array");
    else
      for (const auto& c : patch["add_components"]) add_component(c, file, *o);
  }
  if (patch.contains("add_children")) build_objects(patch["add_children"], file, o, depth);
}

// Second pass: converts each stored value and writes it into its component. An unknown field or a
// bad value is reported and the rest still run.
void Builder::apply_fields() {
  for (auto& p : pending_) {
    for (const auto& [key, value] : p.fields.items()) {
      // The entry exists because modify_component fills both maps together.
      const std::string& file = p.field_file[key];
      const FieldInfo* f = p.type->field(key);
      if (!f) {
        error(file, p.object,
              p.type->name + ": unknown field \"" + key + "\" (fields: " + p.type->field_names() +
                  ")");
        continue;
      }
      // Passing this Builder lets the codec turn a reference into an object of the scene.
      std::string err = f->set(*p.component, value, *this);
      if (!err.empty()) error(file, p.object, p.type->name + "." + key + ": " + err);
    }
  }
}

// Serves patches during the build and field references after it.
SceneObject* Builder::object(std::string_view ref, std::string& err) {
  return resolve_scene_ref(scene_, ref, err);
}

// Each local number is in range, but parents multiply: where an object ends
// up in the world must stay where the physics and the navigation can work.
void check_world_places(const Scene& scene, const std::string& file,
                        std::vector<std::string>& errors) {
  constexpr float kMaxWorld = 1e6f;
  auto far = [&](Vec3 v) {
    // Written as "not within" so that NaN, which fails every comparison, counts as out of range,
    // as infinity does.
    return !(std::fabs(v.x) <= kMaxWorld && std::fabs(v.y) <= kMaxWorld &&
             std::fabs(v.z) <= kMaxWorld);
  };
  auto shown = [](Vec3 v) {
    return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
  };
  for (const auto& o : scene.objects()) {
    // At most one message per object: the scale is looked at only when the position is fine.
    if (Vec3 p = o->position(); far(p))
      errors.push_back(file + ": object \"" + o->path() + "\": its place in the world (" +
                       shown(p) + ") is out of range (at most 1000000 from the origin)");
    else if (Vec3 k = o->lossy_scale(); far(k))
      errors.push_back(file + ": object \"" + o->path() + "\": its scale in the world (" +
                       shown(k) + ") is out of range (at most 1000000)");
  }
}

// Last step of every load: sets the fields, checks the result, and returns the scene only if no
// error was added on the way.
std::unique_ptr<Scene> finish(std::unique_ptr<Scene> scene, Builder& builder, const fs::path& file,
                              std::size_t errors_before, std::vector<std::string>& errors) {
  builder.apply_fields();
  // The list may hold entries from before this load, so sizes are compared instead of testing for
  // empty. World places are checked only after a clean build, because rejected values would leave
  // transforms that cause misleading follow-on errors.
  if (errors.size() == errors_before) check_world_places(*scene, file.string(), errors);
  if (errors.size() != errors_before) return nullptr;
  return scene;
}

}  // namespace

std::unique_ptr<Scene> SceneLoader::load(Engine& engine, const std::string& name, int build_index,
                                         std::vector<std::string>& errors) const {
  // Scenes outside the build list load by name too: keep the name to a file
  // of the scene folder.
  if (name.empty() || name.front() == '.' || name.find_first_of("/\\") != std::string::npos) {
    errors.push_back("scene name \"" + name + "\" must be a file name in the scene folder");
    return nullptr;
  }
  // The name alone does not show where a link leads, so the file gets the same test as an include.
  if (std::string why = leaves_folder(dir_, name + ".json"); !why.empty()) {
    errors.push_back("scene \"" + name + "\": its file " + why);
    return nullptr;
  }
  return load_file(engine, dir_ / (name + ".json"), name, build_index, errors);
}

// `file` is used as given, while its includes are looked up in the loader's own folder.
std::unique_ptr<Scene> SceneLoader::load_file(Engine& engine, const fs::path& file,
                                              const std::string& name, int build_index,
                                              std::vector<std::string>& errors) const {
  auto scene = std::make_unique<Scene>(engine, name, build_index);
  scene->set_content_dir(dir_);
  std::size_t before = errors.size();
  if (!fs::exists(file)) {
    errors.push_back(file.string() + ": no such scene file");
    return nullptr;
  }
  Builder builder(dir_, *scene, errors);
  builder.build_file(file, nullptr, 0);
  // Moving the pointer does not move the Scene, so the reference inside `builder` stays good.
  return finish(std::move(scene), builder, file, before, errors);
}

std::unique_ptr<Scene> SceneLoader::load_text(Engine& engine, const std::string& text,
                                              const std::string& name, int build_index,
                                              std::vector<std::string>& errors) const {
  auto scene = std::make_unique<Scene>(engine, name, build_index);
  scene->set_content_dir(dir_);
  std::size_t before = errors.size();
  // Nothing is read from this path. It labels errors and goes on the include stack, so a piece
  // that includes this file counts as a cycle.
  fs::path file = dir_ / (name + ".json");
  Builder builder(dir_, *scene, errors);
  builder.build_text(text, file, nullptr, 0);
  return finish(std::move(scene), builder, file, before, errors);
}

// When the scene fails to load, only the load errors are returned; the look-up checks need a
// finished scene.
std::vector<std::string> SceneLoader::check(Engine& engine, const std::string& name,
                                            int build_index) const {
  std::vector<std::string> problems;
  auto scene = load(engine, name, build_index, problems);
  if (!scene) return problems;
  // Look-ups are declared per type, so each type's names and tags are checked once, however many
  // components of it there are.
  std::set<std::string> seen;
  for (const auto& o : scene->objects()) {
    for (const auto& c : o->components()) {
      const TypeInfo* type = TypeRegistry::instance().find(c->type_name());
      if (!type) continue;
      // Runs for every component, before the once-per-type test, because the result can depend on
      // that component's own values.
      if (type->check)
        for (const auto& p : type->check(*c)) problems.push_back("scene " + name + ": " + p);
      if (!seen.insert(type->name).second) continue;
      for (const auto& n : type->finds_names)
        if (scene->count_named(n) == 0)
          problems.push_back("scene " + name + ": " + type->name + " looks up \"" + n +
                             "\" by name, but no object has that name");
      for (const auto& t : type->finds_tags)
        if (scene->count_tagged(t) == 0)
          problems.push_back("scene " + name + ": " + type->name + " looks up the tag \"" + t +
                             "\", but no object carries it");
    }
  }
  return problems;
}

SceneFactory SceneLoader::factory() const {
  // The lambda holds a copy, so the factory keeps working after this loader is gone.
  SceneLoader loader = *this;
  return [loader](Engine& engine, const std::string& name, int index,
                  std::vector<std::string>& errors) {
    return loader.load(engine, name, index, errors);
  };
}

// Reads the scene order. `out` is assigned only when the whole list is good; on failure it keeps
// its old value.
bool load_build_list(const fs::path& file, BuildList& out, std::vector<std::string>& errors) {
  std::string err;
  auto doc = read_json_file(file, err);
  if (!doc) {
    errors.push_back(err);
    return false;
  }
  if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
    errors.push_back(file.string() + ": expected {\"scenes\": [names or null]}");
    return false;
  }
  // A null entry keeps its place, so the scenes after it keep their index: in ["a", null, "b"],
  // "b" is 2.
  std::vector<std::optional<std::string>> slots;
  std::set<std::string> names;
  bool ok = true;
  for (const auto& entry : (*doc)["scenes"]) {
    if (entry.is_null()) {
      slots.emplace_back();
    } else if (entry.is_string() && !entry.get<std::string>().empty()) {
      std::string n = entry.get<std::string>();
      if (!names.insert(n).second) {
        errors.push_back(file.string() + ": scene \"" + n + "\" is listed twice");
        ok = false;
      }
      // A repeated name still takes a slot, so the index in later messages matches the position in
      // the file.
      slots.emplace_back(n);
    } else {
      errors.push_back(file.string() + ": index " + std::to_string(slots.size()) +
                       ": expected a scene name or null, got " + describe_json(entry));
      ok = false;
      // Fills the bad entry's place for the same reason.
      slots.emplace_back();
    }
  }
  if (ok) out = BuildList(std::move(slots));
  return ok;
}

}  // namespace ph
