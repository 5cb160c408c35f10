// What a window says about the keys: the help line and the hints on the
// on-screen controls follow the bindings, and the defaults say what they
// always said.
#include <gtest/gtest.h>

#include "game/meta/settingspanel.hpp"
#include "game/services.hpp"

namespace game {
namespace {

TEST(KeyHelp, TheDefaultsSayTheOldLineAndARebindIsShown) {
  ph::KeyBindings b = ph::KeyBindings::defaults();
  EXPECT_EQ(desktop_help(b), kDesktopHelp);
  for (const auto& [name, hint] : kKeyHints) EXPECT_EQ(key_hint(b, hint), hint) << name;

  b.set(ph::DesktopAction::use, "Q");
  b.set(ph::DesktopAction::forward, "Up");
  b.set(ph::DesktopAction::pause, "P");
  EXPECT_EQ(desktop_help(b),
            "Mouse: look   Click/Q: use   Right click/F: open   Up/A/S/D: walk   Space: jump   "
            "P/Esc: pause");
  EXPECT_EQ(key_hint(b, "E"), "Q");
  EXPECT_EQ(key_hint(b, "Esc"), "P");
  EXPECT_EQ(key_hint(b, "Space"), "Space");
}

}  // namespace
}  // namespace game
