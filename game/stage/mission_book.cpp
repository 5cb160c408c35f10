// The book of every stage's mission, and the one the game plays.
#include "game/stage/mission_book.hpp"

#include <nlohmann/json.hpp>

#include <system_error>

#include "engine/core/build_list.hpp"
#include "engine/scene_files/json_file.hpp"

namespace game {
namespace fs = std::filesystem;

bool is_stage_index(int build_index) {
  return build_index >= 2 && build_index <= 16;
}

std::string stage_folder(int stage) {
  return "stage" + std::to_string(stage);
}

// Build index 6 gives "stage5". An index the list does not know gives an empty name, which load
// passes over.
std::string mission_folder(int build_index, const ph::BuildList& list) {
  if (is_stage_index(build_index)) return stage_folder(build_index - 1);
  return list.name_at(build_index).value_or("");
}

MissionBook MissionBook::load(const fs::path& scenes_dir, const ph::BuildList& list,
                              std::vector<std::string>& errors) {
  MissionBook book;
  for (const auto& [index, name] : list.scenes()) {
    std::string folder = mission_folder(index, list);
    if (folder.empty()) continue;
    fs::path file = scenes_dir / "stories" / folder / "mission.json";
    std::error_code ec;
    // A story is required of stages alone, so its absence is an error for build index 2 to 16 and
    // passes silently for other scenes. A file that is there but cannot be read or parsed is
    // reported for any scene and left out of the book.
    if (!fs::is_regular_file(file, ec)) {
      if (is_stage_index(index))
        errors.push_back(file.string() + ": no story for stage " + std::to_string(index - 1) +
                         " (" + name + ")");
      continue;
    }
    std::string err;
    auto doc = ph::read_json_file(file, err);
    if (!doc) {
      errors.push_back(err);
      continue;
    }
    if (auto story = parse_mission(*doc, file, index, errors))
      book.missions_.push_back(std::move(*story));
  }
  book.index(errors);
  return book;
}

// The maps hold positions in the vectors, not pointers, so they stay right when load's finished
// book is moved to its holder.
void MissionBook::index(std::vector<std::string>& errors) {
  for (const StageMission& s : missions_)
    targets_.insert(targets_.end(), s.targets.begin(), s.targets.end());
  // emplace keeps the first entry: a name given twice still leads to the first target, and the
  // message names both codes.
  for (std::size_t i = 0; i < targets_.size(); ++i)
    for (const auto& n : targets_[i].names)
      if (!target_by_name_.emplace(n, i).second)
        errors.push_back("stories: the object \"" + n + "\" is a target twice (codes \"" +
                         targets_[target_by_name_.at(n)].code + "\" and \"" + targets_[i].code +
                         "\")");
  // The pair is the story's position and the step's position in it. Codes must differ across all
  // stories, because step_coded is asked without a stage.
  for (std::size_t s = 0; s < missions_.size(); ++s)
    for (std::size_t i = 0; i < missions_[s].steps.size(); ++i) {
      const std::string& code = missions_[s].steps[i].code;
      if (!step_by_code_.emplace(code, std::pair{s, i}).second)
        errors.push_back(missions_[s].file.string() + ": the step code \"" + code +
                         "\" is used by another step");
    }
}

const StageMission* MissionBook::by_build_index(int build_index) const {
  for (const StageMission& s : missions_)
    if (s.build_index == build_index) return &s;
  return nullptr;
}

const TargetRow* MissionBook::target_named(std::string_view name) const {
  auto it = target_by_name_.find(name);
  return it == target_by_name_.end() ? nullptr : &targets_[it->second];
}

const MissionStepRow* MissionBook::step_coded(std::string_view code) const {
  auto it = step_by_code_.find(code);
  if (it == step_by_code_.end()) return nullptr;
  return &missions_[it->second.first].steps[it->second.second];
}

namespace {
// A book read from a folder, with what was wrong in it.
struct Read {
  fs::path dir;
  MissionBook book;
  std::vector<std::string> errors;
};
// Books read earlier stay alive: rows handed out from them stay valid.
struct Loaded {
  MissionBook* book = nullptr;
  std::vector<std::unique_ptr<Read>> all;
};
Loaded& loaded() {
  static Loaded l;
  return l;
}
}  // namespace

const MissionBook& missions() {
  // Answers until use_missions has chosen a book, so callers get an empty book rather than null.
  static const MissionBook empty;
  const auto& l = loaded();
  return l.book ? *l.book : empty;
}

void use_missions(const fs::path& scenes_dir, const ph::BuildList& list,
                  std::vector<std::string>& errors) {
  Loaded& l = loaded();
  std::error_code ec;
  // The canonical form lets two spellings of one folder share a book; if it cannot be worked out,
  // the path serves as given.
  fs::path dir = fs::weakly_canonical(scenes_dir, ec);
  if (ec) dir = scenes_dir;
  Read* read = nullptr;
  for (const auto& r : l.all)
    if (r->dir == dir) read = r.get();
  // The build list matters on the first load of a folder only; later calls take the stored book
  // whatever list they bring.
  if (!read) {
    auto fresh = std::make_unique<Read>();
    fresh->dir = dir;
    fresh->book = MissionBook::load(scenes_dir, list, fresh->errors);
    // Each Read sits behind its own pointer, so growth of the vector does not move books already
    // handed out.
    read = l.all.emplace_back(std::move(fresh)).get();
  }
  // Every caller hears of the folder's problems, not only the first.
  errors.insert(errors.end(), read->errors.begin(), read->errors.end());
  l.book = &read->book;
}

}  // namespace game
