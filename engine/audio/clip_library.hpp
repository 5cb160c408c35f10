#pragma once
// Sound clips, synthesised at start so there are no sound files. Each clip
// has a name and a length; the mixer (windowed build) plays its samples, the
// headless build only keeps time. The game adds its clips before it loads a
// scene or starts the sound device.
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace ph {

// Which volume a clip answers to, beside the master volume.
enum class Bus { effects, music };

struct Clip {
  std::string name;
  Bus bus = Bus::effects;
  double length = 0;           // seconds
  std::vector<float> samples;  // mono, kSampleRate per second
  // Heard from where its source stands (panned, fainter far off); music and
  // the HUD's sounds are not.
  bool positional = true;
};

class ClipLibrary {
 public:
  static constexpr int kSampleRate = 22050;
  static ClipLibrary& instance();

  // Adds a clip. A name already there keeps its clip (and false is returned),
  // so adding the same set twice is harmless. Clips never move once added.
  bool add(Clip clip);
  // Null for an unknown name.
  const Clip* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  ClipLibrary() = default;
  std::deque<Clip> clips_;
};

// A clip's sample at `t` seconds of `length`; `noise` starts from the same
// seed for every clip, so a clip sounds the same on every run.
using ClipShape = std::function<float(double t, double length, std::mt19937& noise)>;
Clip synth_clip(std::string name, double length, const ClipShape& shape);

// Building blocks for shapes.
float tone(double t, double hz);      // a sine wave
float fade(double t, double length);  // 1 at the start down to 0 at `length`
float white(std::mt19937& noise);     // white noise in -1..1

}  // namespace ph
