#pragma once
// Lays the canvases of every scene out at one window size and lists the
// texts, buttons and panels that overlap where the scene does not mean them
// to (a RectTransform marked "overlaps", or a backdrop that stretches).
#include <iosfwd>
#include <string>
#include <vector>

namespace ph {
class Scene;
class UiLayout;
}  // namespace ph

namespace ph::app {

struct Runtime;

// Each overlapping pair of `scene`, as "A overlaps B". Two elements count when
// they show together: siblings, or cousins whose parents up to the nearest
// common one are all switched on; on different canvases, both showing now.
std::vector<std::string> layout_overlaps(const Scene& scene, const UiLayout& layout);

// Every scene of the build list at width x height; exit code 1 if any overlap.
int check_layout(Runtime& runtime, int width, int height, std::ostream& out);

}  // namespace ph::app
