#pragma once
// A scripted scene read from its story file (scenes/stories/stageN/intro.json
// or ending.json): steps of actions, each followed by a wait in seconds of
// scaled time, plus the actions of a few fixed moments.
//
//   {
//     "steps": [
//       { "wait": 0.3 },
//       { "do": [{ "path_on": "@OverpoweredGranny" }, { "sound_off": "self" }], "wait": 3 }
//     ],
//     "hand_over": [{ "show": "steps1" }],     // intros: just before play starts
//     "skip_button": [{ "show": "plate" }],    // intros: after a press of skip
//     "every_frame": [{ "face": "chara", "towards": "target" }],  // endings
//     "key_moments": [{ "at": 9.5, "visible": ["chara", "trap"] }]
//   }
//
// The key moments play no part: they note when, in seconds from the first
// step, the objects that tell the scene must be in the camera's view, so a
// test can hold the cameras and paths to them.
//
// An object is "self" (the script's own object), the name of one of the
// script's object fields ("chara"), or "@Name": the active object of that name,
// looked up when the step runs. The skip button's actions name the skip
// button's own fields.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace ph {
class Component;
class Scene;
class SceneObject;
struct FieldInfo;
}  // namespace ph

namespace game {

struct SequenceObject {
  enum class Kind { self, field, named };
  Kind kind = Kind::self;
  std::string name;  // the field or the object name
  // The script's field, found once when the story is first read (registry
  // entries live as long as the program); null until then or if missing.
  const ph::FieldInfo* field = nullptr;
};

struct SequenceAction {
  enum class Verb {
    show,
    hide,
    path_on,
    path_off,
    tween_on,
    tween_off,
    sound_on,
    sound_off,
    play_sound,
    animator_on,
    animator_off,
    play,
    turn,
    face,
    place,
    open_door,  // the closed door leaf nearest a point swings open, as she opens one
  };
  Verb verb = Verb::show;
  SequenceObject object;
  SequenceObject towards;  // face
  std::string state;       // play
  float degrees = 0;       // turn
  ph::Vec3 at;             // place, open_door
  std::string where;       // "steps[2].do[0]", for messages
};

struct SequenceStep {
  std::vector<SequenceAction> actions;
  float wait = 0;
};

struct KeyMoment {
  double at = 0;
  std::vector<SequenceObject> visible;
  std::string where;  // "key_moments[1]", for messages
};

struct Sequence {
  std::string file;
  std::vector<SequenceStep> steps;
  std::vector<SequenceAction> hand_over;
  std::vector<SequenceAction> skip_button;
  std::vector<SequenceAction> every_frame;
  std::vector<KeyMoment> key_moments;

  // Seconds from the first step to the last wait's end.
  double total() const;
};

// Reads a story file. On failure returns nothing and sets `error` to the
// file, the place and what was expected.
std::optional<Sequence> read_sequence(const std::filesystem::path& file, std::string& error);

// "<content dir>/stories/stage<N>/<name>.json" for the scene's stage N.
std::filesystem::path story_file(const ph::Scene& scene, int stage, const char* name);

// What the actions would miss on `script`: fields it lacks (or that hold no
// object) and "@Name" objects its scene lacks.
std::vector<std::string> check_actions(const Sequence& s,
                                       const std::vector<SequenceAction>& actions,
                                       const ph::Component& script);

// What the key moments would miss on `script`, as check_actions.
std::vector<std::string> check_key_moments(const Sequence& s, const ph::Component& script);

// Finds the fields that the actions' field objects name on a script of
// type `type`, for field_object to use without a search.
void bind_fields(std::vector<SequenceAction>& actions, std::string_view type);

// The object a field of `script` holds; null (with `error` set) when the
// script's type has no such object field.
ph::SceneObject* field_object(const ph::Component& script, const std::string& field,
                              std::string& error);

}  // namespace game
