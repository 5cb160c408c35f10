#pragma once
// The game's sound clips, synthesised at start so there are no sound files.
// Each clip has a name and a length; the mixer (windowed build) plays its
// samples, the headless build only keeps time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ph {

struct Clip {
  std::string name;
  double length = 0;           // seconds
  std::vector<float> samples;  // mono, kSampleRate per second
};

class ClipLibrary {
 public:
  static constexpr int kSampleRate = 22050;
  static const ClipLibrary& instance();
  // Null for an unknown name.
  const Clip* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  ClipLibrary();
  std::vector<Clip> clips_;
};

}  // namespace ph
