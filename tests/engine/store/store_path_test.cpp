/*
 * Checks where the store is kept when several sources name a place: the command line comes first,
 * then the store variable, then XDG_DATA_HOME and last HOME. Guards set the environment for each
 * case and restore it afterwards, so cases do not affect each other.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/store/settings_store.hpp"

namespace ph {
namespace {

// Sets or clears an environment variable for one test, then puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied at once, because setenv or unsetenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Kept as a pointer, so the name must outlive the guard; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultStorePath, FirstNonEmptySourceWins) {
  struct Case {
    const char* cli;
    std::optional<std::string> store_env;
    std::optional<std::string> xdg;
    std::string expected;
  };
  // An empty variable counts like an unset one. A relative XDG_DATA_HOME is passed over in favour
  // of HOME, and ":memory:" comes through unchanged.
  const Case cases[] = {
      {"/cli.db", "/env.db", "/xdg", "/cli.db"},
      {":memory:", "/env.db", "/xdg", ":memory:"},
      {"", "/env.db", "/xdg", "/env.db"},
      {"", "", "/xdg", "/xdg/tester-app/settings.db"},
      {"", std::nullopt, "/xdg", "/xdg/tester-app/settings.db"},
      {"", std::nullopt, "", "/home/tester/.local/share/tester-app/settings.db"},
      {"", std::nullopt, std::nullopt, "/home/tester/.local/share/tester-app/settings.db"},
      {"", std::nullopt, "relative", "/home/tester/.local/share/tester-app/settings.db"},
  };
  ScopedEnv home("HOME", "/home/tester");
  for (const Case& c : cases) {
    // Made inside the loop, so the old values are back before the next case begins.
    ScopedEnv store_env("TESTER_APP_STORE", c.store_env);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(default_store_path(c.cli, {"TESTER_APP_STORE", "tester-app"}), c.expected)
        << "cli=" << c.cli << " env=" << c.store_env.value_or("<unset>")
        << " xdg=" << c.xdg.value_or("<unset>");
  }
}

}  // namespace
}  // namespace ph
