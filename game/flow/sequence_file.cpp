/*
 * Reads a story file into a Sequence and checks its names against a scene. Small readers, one for
 * each kind of JSON value, call each other from the document down to single numbers and pass along
 * a path such as steps[1].do[0]; the first fault throws Bad, which read_sequence() turns into one
 * message. Names are not looked up while reading. That comes later, through bind_fields() and
 * field_object() for play and through the check functions for the scene checker, which gather all
 * the problems they find instead of stopping at the first.
 */
#include "game/flow/sequence_file.hpp"

#include <cmath>
#include <sstream>

#include "engine/core/scene.hpp"
#include "engine/scene_files/field_codec.hpp"
#include "engine/scene_files/json_file.hpp"
#include "engine/scene_files/type_registry.hpp"
#include "game/stage/mission_book.hpp"

namespace game {
namespace fs = std::filesystem;
using nlohmann::json;
using Verb = SequenceAction::Verb;

namespace {

// One row of the action grammar: the JSON key that names the verb, and the extra key it needs.
struct VerbRow {
  const char* word;
  Verb verb;
  // The one other key the verb takes ("" for none).
  const char* argument;
};
// The reader finds verbs through this table and the error text lists them from it. A verb that
// takes an argument also needs a case in action() to read it, and every verb needs one in
// SequenceScript::perform() to act.
constexpr VerbRow kVerbs[] = {
    {"show", Verb::show, ""},
    {"hide", Verb::hide, ""},
    {"path_on", Verb::path_on, ""},
    {"path_off", Verb::path_off, ""},
    {"tween_on", Verb::tween_on, ""},
    {"tween_off", Verb::tween_off, ""},
    {"sound_on", Verb::sound_on, ""},
    {"sound_off", Verb::sound_off, ""},
    {"play_sound", Verb::play_sound, ""},
    {"animator_on", Verb::animator_on, ""},
    {"animator_off", Verb::animator_off, ""},
    {"play", Verb::play, "state"},
    {"turn", Verb::turn, "degrees"},
    {"face", Verb::face, "towards"},
    {"place", Verb::place, "at"},
    {"open_door", Verb::open_door, ""},
};

std::string verb_words() {
  return ph::join(kVerbs, [](const VerbRow& row) { return row.word; });
}

// Thrown inside the reader only; read_sequence turns it into the message.
struct Bad {
  // The path to the bad value inside the document, empty when the document as a whole is at fault.
  std::string where;
  std::string what;
};

// Turns a string into a reference by its form: "self" is the script's own object, "@Gate" is an
// object named Gate, and "news" is a field called news. An empty string and a lone "@" are
// refused, so the name of the last two kinds is never empty and front() below has a character to
// read.
SequenceObject object_ref(const json& j, const std::string& where) {
  if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>() == "@")
    throw Bad{where, "expected an object (\"self\", a field name or \"@Name\"), got " +
                         ph::describe_json(j)};
  std::string text = j.get<std::string>();
  if (text == "self") return {SequenceObject::Kind::self, ""};
  if (text.front() == '@') return {SequenceObject::Kind::named, text.substr(1)};
  return {SequenceObject::Kind::field, text};
}

// The test is written as a negated "less or equal" so that a value that is not a number fails it
// too, as every comparison with NaN is false. 1e30 passes and 1e31 is refused, well inside the
// largest float of about 3.4e38.
float number(const json& j, const std::string& where) {
  // Within a float's reach: converting a larger double is undefined.
  if (!j.is_number() || !(std::fabs(j.get<double>()) <= 1e30))
    throw Bad{where, "expected a number, got " + ph::describe_json(j)};
  return j.get<float>();
}

// Each coordinate carries its index in the path, so a bad y in steps[0].do[2].at is reported at
// steps[0].do[2].at[1].
ph::Vec3 point(const json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 3)
    throw Bad{where, "expected [x, y, z], got " + ph::describe_json(j)};
  return {number(j[0], where + "[0]"), number(j[1], where + "[1]"), number(j[2], where + "[2]")};
}

// Reads one action in three stages: find its single verb, refuse any key the verb does not take,
// then read the object and the argument. The key checks come first, so the reads further down can
// index j without testing for the key again.
SequenceAction action(const json& j, const std::string& where) {
  if (!j.is_object())
    throw Bad{where,
              "expected an action such as {\"show\": \"news\"}, got " + ph::describe_json(j)};
  const VerbRow* row = nullptr;
  // The whole table is searched even after a match, because a second verb in the same action is an
  // error: the order in which the two should run would be unclear.
  for (const VerbRow& r : kVerbs)
    if (j.contains(r.word)) {
      if (row)
        throw Bad{where, "one verb per action, got \"" + std::string(row->word) + "\" and \"" +
                             r.word + "\""};
      row = &r;
    }
  if (!row) {
    // A JSON object here keeps its keys sorted, so this is the first key by alphabet and not by
    // place in the file: {"wave": "x", "at": 1} is reported as unknown verb "at".
    std::string first = j.empty() ? "nothing" : "\"" + j.begin().key() + "\"";
    throw Bad{where, "unknown verb " + first + " (verbs: " + verb_words() + ")"};
  }
  std::string verb = row->word;
  std::string argument = row->argument;
  if (auto unknown = ph::unknown_keys(j, {verb, argument}); !unknown.empty())
    throw Bad{where, verb + ": unknown key \"" + unknown.front() + "\"" +
                         (argument.empty() ? " (it takes only its object)"
                                           : " (it takes its object and \"" + argument + "\")")};
  if (!argument.empty() && !j.contains(argument))
    throw Bad{where, verb + ": missing \"" + argument + "\""};

  SequenceAction a;
  a.verb = row->verb;
  // Kept with the action so that the scene checker can still point at its place in the file once
  // reading is over.
  a.where = where;
  // This verb has a point where the others have an object, so it must leave before object_ref(),
  // which would refuse an array.
  if (a.verb == Verb::open_door) {
    // Its one value is where the door is: doors share one name.
    a.at = point(j[verb], where + "." + verb);
    return a;
  }
  a.object = object_ref(j[verb], where + "." + verb);
  // For a verb without an argument this path ends in a bare dot, but such verbs fall to the
  // default case and do not use it.
  std::string at = where + "." + argument;
  switch (a.verb) {
    case Verb::play:
      if (!j[argument].is_string() || j[argument].get<std::string>().empty())
        throw Bad{at, "expected an animation state name, got " + ph::describe_json(j[argument])};
      a.state = j[argument].get<std::string>();
      break;
    case Verb::turn:
      a.degrees = number(j[argument], at);
      break;
    case Verb::face:
      a.towards = object_ref(j[argument], at);
      break;
    case Verb::place:
      a.at = point(j[argument], at);
      break;
    default:
      break;
  }
  return a;
}

// An empty array is accepted and gives an empty list.
std::vector<SequenceAction> actions(const json& j, const std::string& where) {
  if (!j.is_array()) throw Bad{where, "expected an array of actions, got " + ph::describe_json(j)};
  std::vector<SequenceAction> out;
  for (std::size_t i = 0; i < j.size(); ++i)
    out.push_back(action(j[i], where + "[" + std::to_string(i) + "]"));
  return out;
}

// A step must have its wait, even if it is 0, while "do" may be left out: {"wait": 0.5} is a plain
// pause.
SequenceStep step(const json& j, const std::string& where) {
  if (!j.is_object())
    throw Bad{where,
              "expected a step such as {\"do\": [...], \"wait\": 2}, got " + ph::describe_json(j)};
  static constexpr std::string_view kStepKeys[] = {"do", "wait"};
  if (auto unknown = ph::unknown_keys(j, kStepKeys); !unknown.empty())
    throw Bad{where,
              "unknown key \"" + unknown.front() + "\" (a step has " + ph::join(kStepKeys) + ")"};
  if (!j.contains("wait")) throw Bad{where, "missing \"wait\" (seconds after the actions)"};
  SequenceStep s;
  s.wait = number(j["wait"], where + ".wait");
  if (s.wait < 0) throw Bad{where + ".wait", "expected a wait of 0 seconds or more"};
  if (j.contains("do")) s.actions = actions(j["do"], where + ".do");
  return s;
}

// Reads a time in the scene and the objects listed as visible then. total is the scene's length,
// so the caller must have read the steps already.
KeyMoment key_moment(const json& j, const std::string& where, double total) {
  if (!j.is_object())
    throw Bad{where, "expected a key moment such as {\"at\": 9.5, \"visible\": [\"chara\"]}, got " +
                         ph::describe_json(j)};
  static constexpr std::string_view kMomentKeys[] = {"at", "visible"};
  if (auto unknown = ph::unknown_keys(j, kMomentKeys); !unknown.empty())
    throw Bad{where, "unknown key \"" + unknown.front() + "\" (a key moment has " +
                         ph::join(kMomentKeys) + ")"};
  for (std::string_view key : kMomentKeys)
    if (!j.contains(key)) throw Bad{where, "missing \"" + std::string(key) + "\""};
  KeyMoment m;
  m.where = where;
  m.at = number(j["at"], where + ".at");
  // Both ends are allowed: with waits of 2 and 3 the length is 5, so 0 and 5 pass and 5.5 is
  // refused.
  if (m.at < 0 || m.at > total) {
    // A stream prints 9.5 as 9.5, where std::to_string would give 9.500000.
    std::ostringstream length;
    length << total;
    throw Bad{where + ".at", "expected a time from 0 to the scene's length (" + length.str() +
                                 " s), got " + ph::describe_json(j["at"])};
  }
  const json& list = j["visible"];
  if (!list.is_array() || list.empty())
    throw Bad{where + ".visible",
              "expected a list of one object or more, got " + ph::describe_json(list)};
  for (std::size_t i = 0; i < list.size(); ++i)
    m.visible.push_back(object_ref(list[i], where + ".visible[" + std::to_string(i) + "]"));
  return m;
}

}  // namespace

// Only waits count, as actions take no time of their own: waits of 2, 0 and 3.5 give 5.5.
double Sequence::total() const {
  double t = 0;
  for (const SequenceStep& s : steps) t += s.wait;
  return t;
}

// All or nothing: any fault gives nullopt and a message in error, and the part read so far is
// dropped. Only "steps" is required; the other lists stay empty when their key is absent.
std::optional<Sequence> read_sequence(const fs::path& file, std::string& error) {
  auto doc = ph::read_json_file(file, error);
  if (!doc) return std::nullopt;
  Sequence out;
  out.file = file.string();
  try {
    if (!doc->is_object())
      throw Bad{"", "expected an object with \"steps\", got " + ph::describe_json(*doc)};
    static constexpr std::string_view kKeys[] = {"steps", "hand_over", "skip_button", "every_frame",
                                                 "key_moments"};
    // Unknown keys are refused and not skipped, so a misspelt "handover" is reported instead of
    // leaving the hand-over list silently empty.
    if (auto unknown = ph::unknown_keys(*doc, kKeys); !unknown.empty())
      throw Bad{"", "unknown key \"" + unknown.front() + "\" (expected " + ph::join(kKeys) + ")"};
    if (!doc->contains("steps")) throw Bad{"", "missing \"steps\""};
    const json& steps = (*doc)["steps"];
    if (!steps.is_array())
      throw Bad{"steps", "expected an array of steps, got " + ph::describe_json(steps)};
    for (std::size_t i = 0; i < steps.size(); ++i)
      out.steps.push_back(step(steps[i], "steps[" + std::to_string(i) + "]"));
    if (doc->contains("hand_over")) out.hand_over = actions((*doc)["hand_over"], "hand_over");
    if (doc->contains("skip_button"))
      out.skip_button = actions((*doc)["skip_button"], "skip_button");
    if (doc->contains("every_frame"))
      out.every_frame = actions((*doc)["every_frame"], "every_frame");
    // Must stay after the steps loop, because out.total() adds up the steps read so far. The order
    // of the keys in the file itself does not matter.
    if (doc->contains("key_moments")) {
      const json& moments = (*doc)["key_moments"];
      if (!moments.is_array())
        throw Bad{"key_moments",
                  "expected an array of key moments, got " + ph::describe_json(moments)};
      for (std::size_t i = 0; i < moments.size(); ++i)
        out.key_moments.push_back(
            key_moment(moments[i], "key_moments[" + std::to_string(i) + "]", out.total()));
    }
  } catch (const Bad& bad) {
    // A full message has the form file, path, fault, for example intro.json:
    // steps[1].do[0].degrees: expected a number. The path is left out when it is empty.
    error = out.file + ": " + (bad.where.empty() ? "" : bad.where + ": ") + bad.what;
    return std::nullopt;
  }
  return out;
}

fs::path story_file(const ph::Scene& scene, int stage, const char* name) {
  return scene.content_dir() / "stories" / stage_folder(stage) / (std::string(name) + ".json");
}

// Looks field names up once, ahead of play, so that resolve() need not search by name for every
// action. The pointers lead into the registry's own entries, which must stay in place while the
// story is in use. With an unknown type nothing is bound and resolve() falls back to the names.
void bind_fields(std::vector<SequenceAction>& actions, std::string_view type) {
  const ph::TypeInfo* info = ph::TypeRegistry::instance().find(type);
  if (!info) return;
  auto bind = [&](SequenceObject& o) {
    if (o.kind != SequenceObject::Kind::field) return;
    const ph::FieldInfo* f = info->field(o.name);
    // A name that is missing or whose field holds no object stays unbound. Nothing is reported
    // here; field_object() words the error when the action runs or is checked.
    o.field = f && f->get_object ? f : nullptr;
  };
  for (SequenceAction& a : actions) {
    bind(a.object);
    bind(a.towards);
  }
}

// Callers must test error and not the pointer: a null result with an empty error means the field
// exists but holds no object at present.
ph::SceneObject* field_object(const ph::Component& script, const std::string& field,
                              std::string& error) {
  const ph::TypeInfo* type = ph::TypeRegistry::instance().find(script.type_name());
  const ph::FieldInfo* f = type ? type->field(field) : nullptr;
  if (!f) {
    // The list of known fields is added only if the type itself was found, so its absence from the
    // message shows that the type is not registered.
    error = std::string(script.type_name()) + " has no field \"" + field + "\"" +
            (type ? " (fields: " + type->field_names() + ")" : "");
    return nullptr;
  }
  if (!f->get_object) {
    error =
        std::string(script.type_name()) + "." + field + " holds " + f->expected + ", not an object";
    return nullptr;
  }
  // Clears any text left from an earlier call, which the caller would otherwise take for a
  // failure.
  error.clear();
  return f->get_object(script, std::nullopt);
}

namespace {
void check_object(const Sequence& s, const SequenceObject& o, const std::string& where,
                  const ph::Component& script, std::vector<std::string>& problems) {
  std::string error;
  if (o.kind == SequenceObject::Kind::field) {
    // Only the error counts here and the object is ignored, so a field that holds nothing is not a
    // problem to the checker. A "self" reference matches neither branch, as there is nothing to
    // look up.
    field_object(script, o.name, error);
    if (!error.empty()) problems.push_back(s.file + ": " + where + ": " + error);
  } else if (o.kind == SequenceObject::Kind::named && script.scene().count_named(o.name) == 0) {
    problems.push_back(s.file + ": " + where + ": " + std::string(script.type_name()) +
                       " looks up \"" + o.name + "\" by name, but no object has that name");
  }
}
}  // namespace

// Reports every bad reference in one pass, each with its index in the moment's visible list.
std::vector<std::string> check_key_moments(const Sequence& s, const ph::Component& script) {
  std::vector<std::string> problems;
  for (const KeyMoment& m : s.key_moments)
    for (std::size_t i = 0; i < m.visible.size(); ++i)
      check_object(s, m.visible[i], m.where + ".visible[" + std::to_string(i) + "]", script,
                   problems);
  return problems;
}

// The script passed in decides whose fields the names mean: the intro or ending for its own lists,
// the skip button for skip_button.
std::vector<std::string> check_actions(const Sequence& s, const std::vector<SequenceAction>& list,
                                       const ph::Component& script) {
  std::vector<std::string> problems;
  auto check = [&](const SequenceObject& o, const std::string& where) {
    check_object(s, o, where, script, problems);
  };
  for (const SequenceAction& a : list) {
    check(a.object, a.where);
    // Only the face verb reads a second object, so towards holds nothing from the file for the
    // others.
    if (a.verb == Verb::face) check(a.towards, a.where + ".towards");
  }
  return problems;
}

}  // namespace game
