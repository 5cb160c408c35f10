#pragma once
// The game in a window: real-time play with mouse, touch and keyboard, or a
// scenario drawn frame by frame, with screenshots and frame-time reports.
namespace ph::app {

struct Runtime;
struct Options;

// Returns the program's exit code; 1 if no window can be opened.
int run_windowed(Runtime& rt, const Options& options);

}  // namespace ph::app
