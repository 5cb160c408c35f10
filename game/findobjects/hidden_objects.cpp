// The find-objects table. Names, codes and hints exactly as the game shows
// and writes them, blanks and spellings included.
#include "game/findobjects/hidden_objects.hpp"

#include "game/findobjects/findobjectraycaste.hpp"

namespace game {
namespace {

using F = findobjectraycaste;

// Member pointers tie each row to the probe's own fields, so one loop can read or set any flag:
// the code "roti" leads to cakeactive, and a hint for that row plays the effect on P4. Row order
// matters, because the hint button takes the first row not yet found.
constexpr HiddenObject kObjects[] = {
    {"pin", "soi", "pinfind", &F::pinactive, "pin is in the most right room downstairs", &F::P1},
    {"spider", "makhri", "spiderfind", &F::spideractive,
     "spider is in the room with green walls upstairs", &F::P2},
    {"Forbici", "qainchi", "sessiorfind", &F::scissoractive, "scissor is in the bedroom downstair",
     &F::P3},
    {"cake", "roti", "cakefind", &F::cakeactive, "cake is on bed upstairs", &F::P4},
    {"bat", "bala", "batfind", &F::batactive, "bat is in snookerRoom upstairs", &F::P5},
    {"football", "gained", "ballfind", &F::ballactive, "ball is in bedroom upstairs", &F::P6},
    {"medican", "dawai", "medicanfind", &F::medicanactive, "medican is in mini theather downstairs",
     &F::P7},
    {"spraypaint", "spray", "sprayfind", &F::spraypaintactive,
     "spraypaint is outside in the left garden ", &F::P8},
    {"mouse", "chowa", "mousefind", &F::mouseactive, "mouse is in kitchen downstairs", &F::P9},
    {"cutter", "palas", "cutterfind", &F::cutteractive, " cutter is outside in the right garden",
     &F::P10},
    {"crowbar", "opener", "crowbarfind", &F::crowbaractive, "crowbar is in tvroom downstairs",
     &F::P11},
};

}  // namespace

// The array lasts for the whole run, so the span and the row pointers from the lookups stay valid.
std::span<const HiddenObject> hidden_objects() {
  return kObjects;
}

// The match is exact, case included: "Forbici" finds its row, "forbici" gives null.
const HiddenObject* hidden_object_named(std::string_view name) {
  for (const HiddenObject& o : kObjects)
    if (o.name == name) return &o;
  return nullptr;
}

// The first match wins, so two rows with one code would leave the later one impossible to collect.
const HiddenObject* hidden_object_coded(std::string_view code) {
  for (const HiddenObject& o : kObjects)
    if (o.code == code) return &o;
  return nullptr;
}

}  // namespace game
