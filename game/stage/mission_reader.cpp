// Reads a stage's mission file: every verb, argument, key, flag, item and
// probe field is checked, and a mistake names the file and the place.
#include "game/stage/mission_book.hpp"

#include <nlohmann/json.hpp>

#include <set>

#include "engine/scene_files/field_codec.hpp"
#include "engine/scene_files/json_file.hpp"
#include "engine/scene_files/type_registry.hpp"
#include "game/stage/probe_tables.hpp"
#include "game/stage/raycastescript.hpp"

namespace game {
namespace fs = std::filesystem;
using nlohmann::json;
using Verb = Effect::Verb;

namespace {

constexpr std::string_view kProbeType = "raycastescript";

// The components the probe holds whose fields a step may name ("@ui.T1").
struct Holder {
  std::string_view field;
  std::string_view type;
};
// Pairs a probe field with the type whose fields follow the dot: "@ui.T1" looks for T1 in
// UISCRIPT. A field missing here can be named by itself but not with a dot.
constexpr Holder kHolders[] = {{"ui", "UISCRIPT"}, {"Go", "Gameover"}, {"type", "msgbox"}};

// What an argument must be. Each value needs a case in arg_expected, for the messages, and one in
// Parser::effect, which reads it.
enum class Arg { object, boolean, text, item, flag, key, number, routine, effects };

struct VerbForm {
  std::string_view name;
  Verb verb;
  std::vector<Arg> args;
};

// The grammar of effects: the parser takes the number and kinds of arguments from here, so a new
// verb needs a Verb value and a row, but no parsing code as long as it uses the existing kinds. An
// Effect has one slot for text and two for objects, so a row can hold one text, key or item and at
// most two objects.
const std::vector<VerbForm>& verbs() {
  using A = Arg;
  static const std::vector<VerbForm> kVerbs = {
      {"hide_button", Verb::hide_button, {}},
      {"say", Verb::say, {A::text}},
      {"text", Verb::text, {A::text}},
      {"reveal", Verb::reveal, {}},
      {"put", Verb::put, {A::item}},
      {"take", Verb::take, {A::item}},
      {"hold", Verb::hold, {A::flag}},
      {"open_exit", Verb::open_exit, {}},
      {"marker", Verb::marker, {A::boolean}},
      {"activate", Verb::activate, {A::object, A::boolean}},
      {"image", Verb::image, {A::object, A::boolean}},
      {"renderer", Verb::renderer, {A::object, A::boolean}},
      {"animator", Verb::animator, {A::object, A::boolean}},
      {"box_collider", Verb::box_collider, {A::object, A::boolean}},
      {"sound", Verb::sound, {A::object, A::boolean}},
      {"path_follower", Verb::path_follower, {A::object, A::boolean}},
      {"gravity", Verb::gravity, {A::object, A::boolean}},
      {"play_sound", Verb::play_sound, {A::object}},
      {"play_state", Verb::play_state, {A::object, A::text}},
      {"retag", Verb::retag, {A::object, A::text}},
      {"move_to", Verb::move_to, {A::object, A::object}},
      {"write", Verb::write, {A::key, A::number}},
      {"routine", Verb::routine, {A::routine}},
      {"rename", Verb::rename, {A::object, A::text}},
      {"when", Verb::when, {A::key, A::number, A::effects}},
  };
  return kVerbs;
}

std::string verb_names() {
  return ph::join(verbs(), [](const auto& v) { return std::string(v.name); });
}

std::string arg_expected(Arg a) {
  switch (a) {
    case Arg::object:
      return "an object name, or \"@field\" of the probe";
    case Arg::boolean:
      return "true or false";
    case Arg::text:
      return "a string";
    case Arg::item:
      return "an inventory item code";
    case Arg::flag:
      return "one of the probe's tool flags";
    case Arg::key:
      return "a store key";
    case Arg::number:
      return "a whole number";
    case Arg::routine:
      return "one of the probe's timed effects";
    case Arg::effects:
      return "an array of effects";
  }
  return {};
}

struct NamedFlag {
  std::string_view name;
  Flag flag;
};
using R = raycastescript;
// Maps the spelling in a mission file to the probe's member. Members left out of this table are
// refused as gates, hint conditions and arguments of hold.
constexpr NamedFlag kFlags[] = {
    {"trapactive", &R::trapactive},
    {"rayactive", &R::rayactive},
    {"saltactive", &R::saltactive},
    {"hammeractive", &R::hammeractive},
    {"pinactive", &R::pinactive},
    {"kaprayactive", &R::kaprayactive},
    {"shampooactive", &R::shampooactive},
    {"candleactive", &R::candleactive},
    {"keyactive", &R::keyactive},
    {"spideractive", &R::spideractive},
    {"gloveactive", &R::gloveactive},
    {"jugactive", &R::jugactive},
    {"screwdriveractive", &R::screwdriveractive},
    {"kulhariactive", &R::kulhariactive},
    {"hiveactive", &R::hiveactive},
};

struct NamedRoutine {
  std::string_view name;
  ProbeRoutine routine;
};
// Stored as member pointers: the story is read without a probe, and whoever runs the effect
// supplies one.
constexpr NamedRoutine kRoutines[] = {
    {"namakbnd", &R::namakbnd},   {"hathoribnd", &R::hathoribnd}, {"makhrifun", &R::makhrifun},
    {"canvasfun", &R::canvasfun}, {"Ratsfun", &R::Ratsfun},       {"juggfun", &R::juggfun},
    {"shampobnd", &R::shampobnd}, {"kulharibnd", &R::kulharibnd},
};

template <class Table>
std::string table_names(const Table& table) {
  return ph::join(table, [](const auto& row) { return std::string(row.name); });
}

// An unknown name gives nullopt rather than a null Flag, since null in a TargetRow means no gate.
std::optional<Flag> flag_named(std::string_view name) {
  for (const auto& f : kFlags)
    if (f.name == name) return f.flag;
  return std::nullopt;
}

// The probe's fields that hold an object (references), for messages.
std::string reference_fields(const ph::TypeInfo& type) {
  std::vector<std::string_view> names;
  for (const auto& f : type.fields)
    if (f.get_object) names.push_back(f.name);
  return ph::join(names);
}

// Reads the parts of a story and reports as it goes. A method that finds a mistake records it, and
// reading carries on with the next part, so one pass brings up mistakes from the whole file.
// Whether the story is usable is decided at the end from count().
class Parser {
 public:
  Parser(const fs::path& file, std::vector<std::string>& errors)
      : file_(file.string()), errors_(errors) {}

  void error(const std::string& place, const std::string& what) {
    errors_.push_back(file_ + ": " + place + ": " + what);
    // Counted apart from the list, which may already hold problems of other files.
    ++count_;
  }
  int count() const { return count_; }

  // An unknown key is an error like any other, so a misspelled optional key, say "hnit", rejects
  // the story rather than being dropped in silence.
  void keys(const json& j, const std::string& place, const std::set<std::string_view>& allowed) {
    for (const std::string& key : ph::unknown_keys(j, allowed))
      error(place, "unknown key \"" + key + "\" (expected " + ph::join(allowed) + ")");
  }

  std::optional<std::string> string(const json& j, const std::string& place) {
    if (!j.is_string()) {
      error(place, "expected a string, got " + ph::describe_json(j));
      return std::nullopt;
    }
    return j.get<std::string>();
  }

  std::optional<Flag> flag(const json& j, const std::string& place) {
    auto name = string(j, place);
    if (!name) return std::nullopt;
    if (auto f = flag_named(*name)) return f;
    error(place, "unknown tool flag \"" + *name + "\" (flags: " + table_names(kFlags) + ")");
    return std::nullopt;
  }

  // Tells three forms apart. "Table_5B" is a scene object's name and is taken as it is, without
  // looking at a scene. "@namak" must be a probe field that holds an object. "@ui.T1" must name a
  // field from kHolders and an object field of its type. The registry entries found are kept in
  // the reference.
  std::optional<ObjectRef> object(const json& j, const std::string& place) {
    if (!j.is_string() || j.get<std::string>().empty()) {
      error(place, "expected " + arg_expected(Arg::object) + ", got " + ph::describe_json(j));
      return std::nullopt;
    }
    std::string s = j.get<std::string>();
    ObjectRef ref;
    if (s[0] != '@') {
      ref.name = s;
      return ref;
    }
    ref.kind = ObjectRef::Kind::field;
    std::string path = s.substr(1);
    if (auto dot = path.find('.'); dot != std::string::npos) {
      ref.name = path.substr(0, dot);
      ref.sub = path.substr(dot + 1);
    } else {
      ref.name = path;
    }
    // The check rests on registered types, so the probe has to be registered before stories with
    // "@" references are read.
    const ph::TypeInfo* probe = ph::TypeRegistry::instance().find(kProbeType);
    if (!probe) {
      error(place, "the probe's type is not registered");
      return std::nullopt;
    }
    ref.field = probe->field(ref.name);
    if (ref.sub.empty()) {
      const ph::FieldInfo* f = ref.field;
      if (!f || !f->get_object) {
        error(place, "the probe has no field \"" + ref.name +
                         "\" that holds an object (fields: " + reference_fields(*probe) + ")");
        return std::nullopt;
      }
      return ref;
    }
    for (const Holder& h : kHolders) {
      // A matching holder settles the matter either way; the message after the loop is for names
      // that match none.
      if (h.field != ref.name) continue;
      ref.holder = std::string(h.type);
      const ph::TypeInfo* type = ph::TypeRegistry::instance().find(h.type);
      const ph::FieldInfo* f = type ? type->field(ref.sub) : nullptr;
      if (!f || !f->get_object) {
        error(place, std::string(h.type) + " has no field \"" + ref.sub +
                         "\" that holds an object" +
                         (type ? " (fields: " + reference_fields(*type) + ")" : ""));
        return std::nullopt;
      }
      ref.sub_field = f;
      return ref;
    }
    std::string holders = ph::join(kHolders, [](const Holder& h) { return std::string(h.field); });
    error(place, "\"@" + path + "\": only the probe's fields " + holders + " have fields to name");
    return std::nullopt;
  }

  std::vector<Effect> effects(const json& list, const std::string& place) {
    std::vector<Effect> out;
    if (!list.is_array()) {
      error(place, "expected an array of effects, got " + ph::describe_json(list));
      return out;
    }
    // A faulty effect is left out and the rest are still read. The position goes into the place,
    // giving for example steps[0] "table" effects[2].
    for (std::size_t i = 0; i < list.size(); ++i)
      if (auto e = effect(list[i], place + "[" + std::to_string(i) + "]")) out.push_back(*e);
    return out;
  }

  // Turns ["move_to", "a", "b"] into an Effect in three stages: find the verb's row, compare the
  // number of arguments, then read each one as the kind the row gives.
  std::optional<Effect> effect(const json& j, const std::string& place) {
    if (!j.is_array() || j.empty() || !j[0].is_string()) {
      error(place, "expected an effect [\"verb\", arguments...], got " + ph::describe_json(j));
      return std::nullopt;
    }
    std::string name = j[0].get<std::string>();
    const VerbForm* form = nullptr;
    for (const auto& v : verbs())
      if (v.name == name) form = &v;
    if (!form) {
      error(place, "unknown verb \"" + name + "\" (verbs: " + verb_names() + ")");
      return std::nullopt;
    }
    std::string here = place + " " + name;
    // The array is known to be non-empty here, so size() - 1 cannot wrap; it leaves out the verb.
    // ["write", "game", 1] has size 3 and matches write's two arguments.
    if (j.size() - 1 != form->args.size()) {
      std::string want = ph::join(form->args, arg_expected);
      error(here, "takes " + std::to_string(form->args.size()) + " argument(s)" +
                      (want.empty() ? "" : " (" + want + ")") + ", got " +
                      std::to_string(j.size() - 1));
      return std::nullopt;
    }
    Effect e;
    e.verb = form->verb;
    // Cleared rather than returning at once, so that the remaining arguments are checked too.
    bool ok = true;
    // Sends the first object to e.object and the second to e.other, where move_to has its place.
    bool first_object = true;
    for (std::size_t i = 0; i < form->args.size(); ++i) {
      const json& a = j[i + 1];
      std::string at = here + " argument " + std::to_string(i + 1);
      switch (form->args[i]) {
        case Arg::object: {
          auto ref = object(a, at);
          if (!ref) {
            ok = false;
            break;
          }
          (first_object ? e.object : e.other) = *ref;
          first_object = false;
          break;
        }
        case Arg::boolean:
          if (!a.is_boolean()) {
            error(at, "expected true or false, got " + ph::describe_json(a));
            ok = false;
          } else {
            e.on = a.get<bool>();
          }
          break;
        // A key shares the text slot, as no verb takes both.
        case Arg::text:
        case Arg::key:
          if (auto s = string(a, at)) {
            e.text = *s;
          } else {
            ok = false;
          }
          break;
        case Arg::item:
          if (auto s = string(a, at)) {
            e.text = *s;
            if (!item_row_coded(*s)) {
              std::string codes =
                  ph::join(item_rows(), [](const auto& item) { return std::string(item.code); });
              error(at, "unknown item \"" + *s + "\" (items: " + codes + ")");
              ok = false;
            }
          } else {
            ok = false;
          }
          break;
        case Arg::flag:
          if (auto f = flag(a, at)) {
            e.flag = *f;
          } else {
            ok = false;
          }
          break;
        case Arg::number:
          // A number written as 1.0 is read as floating-point and refused; 1 passes.
          if (!a.is_number_integer()) {
            error(at, "expected a whole number, got " + ph::describe_json(a));
            ok = false;
          } else {
            e.value = a.get<int>();
          }
          break;
        case Arg::routine: {
          auto s = string(a, at);
          if (!s) {
            ok = false;
            break;
          }
          for (const auto& r : kRoutines)
            if (r.name == *s) e.routine = r.routine;
          if (!e.routine) {
            error(at,
                  "unknown timed effect \"" + *s + "\" (effects: " + table_names(kRoutines) + ")");
            ok = false;
          }
          break;
        }
        case Arg::effects:
          // Reads the nested list by the same rules, to any depth. A mistake inside does not clear
          // ok: it has been counted, which is enough for parse_mission to refuse the story.
          e.then = effects(a, at);
          break;
      }
    }
    if (!ok) return std::nullopt;
    return e;
  }

  // Needs names and a code; the other keys are optional and leave the TargetRow defaults when
  // absent.
  std::optional<TargetRow> target(const json& j, const std::string& place) {
    if (!j.is_object()) {
      error(place, "expected a target {\"names\", \"code\", ...}, got " + ph::describe_json(j));
      return std::nullopt;
    }
    keys(j, place, {"names", "code", "gate", "hint", "keep", "gloves_warning"});
    TargetRow t;
    bool ok = true;
    // contains comes first because operator[] on a const json object requires the key to exist.
    if (!j.contains("names") || !j["names"].is_array() || j["names"].empty()) {
      error(place, "names: expected an array of object names");
      ok = false;
    } else {
      for (std::size_t i = 0; i < j["names"].size(); ++i) {
        auto n = string(j["names"][i], place + " names[" + std::to_string(i) + "]");
        // An empty name is skipped without an error; a name that is not a string fails the target.
        if (n && !n->empty()) t.names.push_back(*n);
        if (!n) ok = false;
      }
    }
    if (!j.contains("code")) {
      error(place, "needs a \"code\" (what aiming writes to Trap)");
      ok = false;
    } else if (auto c = string(j["code"], place + " code")) {
      t.code = *c;
    } else {
      ok = false;
    }
    if (j.contains("gate")) {
      const json& g = j["gate"];
      // A lone flag is wrapped, so "trapactive" and ["trapactive"] take the same path.
      json list = g.is_array() ? g : json::array({g});
      if (list.empty() || list.size() > 2) {
        error(place + " gate", "expected a tool flag or an array of one or two");
        ok = false;
      } else {
        auto f1 = flag(list[0], place + " gate");
        if (f1) t.gate = *f1;
        if (list.size() == 2) {
          // Both flags are read before ok is updated, so a message appears for each unknown one.
          auto f2 = flag(list[1], place + " gate");
          if (f2) t.gate2 = *f2;
          ok = ok && f2;
        }
        ok = ok && f1;
      }
    }
    if (j.contains("hint")) {
      if (auto h = string(j["hint"], place + " hint"))
        t.hint = *h;
      else
        ok = false;
    }
    if (j.contains("keep")) {
      auto k = string(j["keep"], place + " keep");
      if (k && *k == "hathi") {
        t.keep = TargetRow::Keep::hathi;
      } else if (k && *k == "Glov") {
        t.keep = TargetRow::Keep::Glov;
      } else {
        // Without k the string check has already reported the problem, so no second message is
        // added.
        if (k) error(place + " keep", "expected \"hathi\" or \"Glov\", got \"" + *k + "\"");
        ok = false;
      }
    }
    if (j.contains("gloves_warning")) {
      if (!j["gloves_warning"].is_boolean()) {
        error(place + " gloves_warning",
              "expected true or false, got " + ph::describe_json(j["gloves_warning"]));
        ok = false;
      } else {
        t.gloves_warning = j["gloves_warning"].get<bool>();
      }
    }
    if (!ok) return std::nullopt;
    return t;
  }

  std::optional<StageHint> hint(const json& j, const std::string& place) {
    if (!j.is_object()) {
      error(place, "expected {\"when\", \"holds\", \"otherwise\"}, got " + ph::describe_json(j));
      return std::nullopt;
    }
    keys(j, place, {"when", "holds", "otherwise"});
    StageHint h;
    bool ok = true;
    // The order of the tests matters: true means an unconditional hint, a string beginning with @
    // is an object field, and whatever is left goes to flag(), which also reports false, an empty
    // string or a number.
    if (!j.contains("when")) {
      error(place, "needs \"when\": true, a tool flag or \"@field\" (set)");
      ok = false;
    } else if (const json& w = j["when"]; w.is_boolean() && w.get<bool>()) {
      h.when = StageHint::When::always;
    } else if (w.is_string() && !w.get<std::string>().empty() && w.get<std::string>()[0] == '@') {
      auto ref = object(w, place + " when");
      if (ref) {
        h.when = StageHint::When::field_set;
        h.field = *ref;
      }
      ok = ok && ref;
    } else if (auto f = flag(w, place + " when")) {
      h.when = StageHint::When::flag;
      h.flag = *f;
    } else {
      ok = false;
    }
    // Each pair joins a key to the member it fills. A missing key leaves that text empty; it is
    // not an error.
    for (auto [key, out] : {std::pair{"holds", &h.holds}, std::pair{"otherwise", &h.otherwise}}) {
      if (!j.contains(key)) continue;
      if (auto s = string(j[key], place + " " + key))
        *out = *s;
      else
        ok = false;
    }
    if (!ok) return std::nullopt;
    return h;
  }

 private:
  std::string file_;
  std::vector<std::string>& errors_;
  int count_ = 0;
};

// Marks the field references that the probe fills when aiming.
void mark_picked(std::vector<Effect>& effects, const std::set<std::string>& picked) {
  // Both object slots are tested, and effects nested in a when are reached by the call at the end.
  // With "Glov" picked, "@Glov" is marked, while a scene object named "Glov" or a dotted reference
  // is not.
  for (Effect& e : effects) {
    for (ObjectRef* ref : {&e.object, &e.other})
      if (ref->kind == ObjectRef::Kind::field && ref->sub.empty() && picked.contains(ref->name))
        ref->picked = true;
    mark_picked(e.then, picked);
  }
}

}  // namespace

// Reads the parts in a fixed order: targets and steps come before the picked marks and the chain,
// which draw on them. Either the whole story comes back or, after any error, none of it; the
// caller finds the reasons in errors.
std::optional<StageMission> parse_mission(const json& doc, const fs::path& file, int build_index,
                                          std::vector<std::string>& errors) {
  Parser p(file, errors);
  if (!doc.is_object()) {
    errors.push_back(file.string() + ": expected an object with steps, targets, hint, objective");
    return std::nullopt;
  }
  p.keys(doc, "story", {"objective", "hint", "targets", "steps", "chain"});
  StageMission story;
  story.file = file;
  story.build_index = build_index;
  if (doc.contains("objective"))
    if (auto s = p.string(doc["objective"], "objective")) story.objective = *s;
  if (doc.contains("hint")) story.hint = p.hint(doc["hint"], "hint");
  if (doc.contains("targets")) {
    const json& list = doc["targets"];
    if (!list.is_array()) {
      p.error("targets", "expected an array, got " + ph::describe_json(list));
    } else {
      for (std::size_t i = 0; i < list.size(); ++i)
        if (auto t = p.target(list[i], "targets[" + std::to_string(i) + "]"))
          story.targets.push_back(std::move(*t));
    }
  }
  if (doc.contains("steps")) {
    const json& list = doc["steps"];
    if (!list.is_array()) {
      p.error("steps", "expected an array, got " + ph::describe_json(list));
    } else {
      for (std::size_t i = 0; i < list.size(); ++i) {
        const json& s = list[i];
        std::string place = "steps[" + std::to_string(i) + "]";
        if (!s.is_object()) {
          p.error(place, "expected a step {\"code\", \"effects\"}, got " + ph::describe_json(s));
          continue;
        }
        p.keys(s, place, {"code", "effects"});
        MissionStepRow row;
        // Build index 2 is stage 1. A scene that is not a stage gets the same subtraction, so the
        // number means a stage for build index 2 to 16 only.
        row.stage = build_index - 1;
        row.step = static_cast<int>(i) + 1;
        if (!s.contains("code") || !s["code"].is_string()) {
          p.error(place, "needs a \"code\" (a string)");
          continue;
        }
        row.code = s["code"].get<std::string>();
        place += " \"" + row.code + "\"";
        if (!s.contains("effects"))
          p.error(place, "needs \"effects\"");
        else
          row.effects = p.effects(s["effects"], place + " effects");
        // Kept even when its effects had mistakes, so that a chain naming this code does not draw
        // a second, misleading error.
        story.steps.push_back(std::move(row));
      }
    }
  }
  // The fields that aiming fills according to this story's targets; collected in full before the
  // steps are marked, since any target can concern any step.
  std::set<std::string> picked;
  for (const TargetRow& t : story.targets) {
    if (t.keep == TargetRow::Keep::hathi) picked.insert("hathi");
    if (t.keep == TargetRow::Keep::Glov) picked.insert("Glov");
  }
  for (auto& row : story.steps) mark_picked(row.effects, picked);
  // A written chain may repeat a code or leave steps out, as only membership is checked. Without
  // one, each step is pressed once in file order.
  if (doc.contains("chain")) {
    const json& list = doc["chain"];
    if (!list.is_array()) {
      p.error("chain", "expected an array of step codes, got " + ph::describe_json(list));
    } else {
      for (std::size_t i = 0; i < list.size(); ++i) {
        std::string place = "chain[" + std::to_string(i) + "]";
        auto code = p.string(list[i], place);
        if (!code) continue;
        bool known = false;
        for (const auto& row : story.steps) known = known || row.code == *code;
        if (!known) p.error(place, "\"" + *code + "\" is not a step of this story");
        story.chain.push_back(*code);
      }
    }
  } else {
    for (const auto& row : story.steps) story.chain.push_back(row.code);
  }
  // One mistake anywhere is enough: an unknown key rejects the story as surely as a broken step,
  // so no stage runs with an effect left out.
  if (p.count() > 0) return std::nullopt;
  return story;
}

}  // namespace game
