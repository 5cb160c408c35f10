// The program with baked navigation data that is damaged, stale or missing:
// it says so, builds the mesh again, and stage 1 plays exactly as it does
// with good data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace ph {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

struct NavFileCase {
  const char* name;
  std::function<void(const fs::path&)> spoil;
  const char* said;  // what the log says about the file
};
void PrintTo(const NavFileCase& c, std::ostream* os) {
  *os << c.name;
}

void flip_byte(const fs::path& file, std::size_t at) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekg(static_cast<std::streamoff>(at));
  char c = 0;
  f.get(c);
  f.seekp(static_cast<std::streamoff>(at));
  f.put(static_cast<char>(c ^ 0x21));
}

class SpoiltNavData : public testing::TestWithParam<NavFileCase> {};

TEST_P(SpoiltNavData, IsBuiltAgainAndTheStagePlaysTheSame) {
  test::TempDir dir;
  fs::copy(PH_TEST_DATA_DIR, dir.path(), fs::copy_options::recursive);
  const fs::path file = dir.path() / "scenes" / "nav" / "scene1.navmesh";
  ASSERT_TRUE(fs::exists(file)) << "the build bakes every stage";
  const std::string scenario = std::string(PH_TEST_SOURCE_DIR) + "/scenarios/stage1_chain.txt";
  const std::vector<std::string> args = {"--headless", "--data", dir.path().string(), "--scenario",
                                         scenario};
  auto good = test::run_prankhouse(args);
  ASSERT_EQ(good.exit_code, 0) << good.out << good.err;
  EXPECT_THAT(good.err, testing::Not(HasSubstr("building the mesh")));

  GetParam().spoil(file);
  auto spoilt = test::run_prankhouse(args);
  EXPECT_EQ(spoilt.exit_code, 0) << spoilt.out << spoilt.err;
  EXPECT_THAT(spoilt.err, HasSubstr(GetParam().said));
  EXPECT_THAT(spoilt.err, HasSubstr("building the mesh"));
  EXPECT_EQ(spoilt.out, good.out);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpoiltNavData,
    testing::Values(
        NavFileCase{"Damaged", [](const fs::path& f) { flip_byte(f, 5000); }, "refusing"},
        // The key sits after the magic and the format.
        NavFileCase{"Stale", [](const fs::path& f) { flip_byte(f, 16); },
                    "built from other geometry"},
        NavFileCase{"Missing", [](const fs::path& f) { fs::remove(f); }, "no baked data"}),
    [](const testing::TestParamInfo<NavFileCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace ph
