#pragma once
// Lays the canvases of every scene out at one window size and lists the
// texts, buttons and panels that overlap where the scene does not mean them
// to (a RectTransform marked "overlaps", or a backdrop that stretches), the
// texts that read through a panel, and what hides under the advert banner.
#include <iosfwd>
#include <string>
#include <vector>

namespace ph {
class Scene;
class UiLayout;
struct ScreenRect;
}  // namespace ph

namespace ph::app {

struct Runtime;

// Each overlapping pair of `scene`, as "A overlaps B". Two elements count when
// they show together: siblings, or cousins whose parents up to the nearest
// common one are all switched on; on different canvases, both showing now.
// Also each text that reads through a panel too thin to hide it, and, given
// `banner` (where the advert banner shows now), each text or button under it.
std::vector<std::string> layout_overlaps(const Scene& scene, const UiLayout& layout,
                                         const ScreenRect* banner = nullptr);

// Every scene of the build list at width x height, at the moments that change
// what shows: after loading, on a stage during its intro, after the hand-over
// and paused, and with each panel the scene can open; exit code 1 if any fault.
int check_layout(Runtime& runtime, int width, int height, std::ostream& out);

}  // namespace ph::app
