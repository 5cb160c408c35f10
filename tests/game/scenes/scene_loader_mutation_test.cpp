/*
 * Feeds 150 randomly damaged copies of one scene file to the loader and checks that each refusal
 * carries messages, none of them empty.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/scene.hpp"
#include "engine/scene_files/scene_loader.hpp"
#include "engine/store/settings_store.hpp"
#include "support/temp_dir.hpp"

namespace ph {
namespace {

// Damaged copies of a real scene file, cut, flipped and spliced at random:
// each must load or be refused with a message, never crash or hang.
TEST(SceneLoaderMutation, DamagedScenesAreRefusedCleanly) {
  std::ifstream in(std::string(PH_TEST_DATA_DIR) + "/scenes/scene1.json");
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string original = buffer.str();
  ASSERT_FALSE(original.empty());

  test::TempDir dir;
  std::filesystem::copy(std::string(PH_TEST_DATA_DIR) + "/scenes/pieces", dir.path() / "pieces",
                        std::filesystem::copy_options::recursive);
  Engine engine(SettingsStore::in_memory());
  SceneLoader loader(dir.path());
  // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
  std::mt19937 random(20261223);
  // Mostly JSON punctuation and digits, so a replaced character often breaks the structure.
  const std::string alphabet = "{}[]\":,0123456789-.abcxyz#/ \n";
  int refused = 0;
  for (int round = 0; round < 150; ++round) {
    std::string text = original;
    int edits = 1 + static_cast<int>(random() % 4);
    // An erase can leave nothing, and taking the remainder by a size of zero is undefined.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      std::size_t at = random() % text.size();
      switch (random() % 3) {
        case 0:
          text.erase(at, 1 + random() % 40);
          break;
        case 1:
          text[at] = alphabet[random() % alphabet.size()];
          break;
        default:
          // The piece is copied out before the insert and may be empty, so an edit can change
          // nothing; that is one reason not all 150 rounds must be refused.
          text.insert(at, text.substr(random() % text.size(), random() % 60));
          break;
      }
    }
    dir.write("mutant.json", text);
    std::vector<std::string> errors;
    auto scene = loader.load(engine, "mutant", 2, errors);
    if (!scene) {
      ++refused;
      EXPECT_FALSE(errors.empty());
      for (const auto& e : errors) EXPECT_FALSE(e.empty());
    }
  }
  EXPECT_GT(refused, 100);  // the damage shows, almost always
}

}  // namespace
}  // namespace ph
