// The stage objectives, by build index, exactly as the game shows them.
#include "game/store/objective_texts.hpp"

#include <array>

namespace game {
namespace {

constexpr std::array<std::string_view, 17> kObjectives = {
    /* 2 */ "Find Mouse Trap and place it on the table .",
    /* 3 */ "Lets serve up some trouble by ruining Miss Zid breakfast .",
    /* 4 */ "Mess with the TV so that Miss Zid cannot watch her favorite show.",
    /* 5 */
    "Ruin Miss Zid's dress to prevent her from going to her masquerade party.why should she be "
    "allowed to have any fun!",
    /* 6 */ "Place a pin on sofa so that it pinches Miss Zid and enjoy watching her suffer.  ",
    /* 7 */ "Miss Zid's evilness knows no bounds.Set free the poor cat that she has locked up!  ",
    /* 8 */
    "Its time to ruin Miss Zid,s birthday and steal her joy just like she's done to all the kids "
    "in school.Blow up her cake and enjoy the fireworks. ",
    /* 9 */ "Teach Miss Zid a lesson she will never forget! Place a spider in  her favourite book.",
    /* 10 */
    "Miss Zid is crazily obsessed with her hair.Let's hit where it hurts the most add something "
    "in her shampoo to ruin her hair. ",
    /* 11 */
    "Miss dod's dark soul shall not see the light.Cut off the chair leg to make her fall so that "
    "she can't enjoy her sunbath. ",
    /* 12 */ "Lets serve up some trouble by falling Miss zid",
    /* 13 */
    "Mess with Miss zid's musical equipment to make sure she never tries her hand at musical "
    "activites again! Trust me,youll be doing the world a favour! ",
    /* 14 */
    "Mess with Miss zid's musical equipment to make sure she never tries her hand at musical "
    "activites again! Trust me,you'll be doing the world a favour!",
    /* 15 */
    "Fuel Miss zid hatred for rats by setting them off on her and sit back and enjoy the show",
    /* 16 */
    "Miss zid has been impatiently waiting for her parcel to arrive! Let's make her wait a bit "
    "longer shall we?",
    /* 17 */ "Find All objects before Times out",
    /* 18 */ "Find All objects before Times out",
};

}  // namespace

std::optional<std::string_view> objective_text(int build_index) {
  if (build_index < 2 || build_index > 18) return std::nullopt;
  return kObjectives[static_cast<std::size_t>(build_index - 2)];
}

}  // namespace game
