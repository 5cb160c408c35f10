#pragma once
// The desktop build's sound device. The mix is made on the main thread, once
// per frame, and queued to the device (SDL_QueueAudio) about two frames
// ahead: the device thread never touches scene objects, and no lock is
// needed. The price is a little latency, two frames at most plus what the
// device buffers. Without a device the game plays silent and says so once.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/mixer.hpp"

namespace ph {

class Scene;

namespace render {

// Destroy it before SDL_Quit().
class SdlAudio {
 public:
  // Opens the default output device (initialising SDL's audio subsystem).
  SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  ~SdlAudio();

  bool is_open() const { return device_ != 0; }
  int rate() const;
  int channels() const;

  // Call once per frame, after the engine's frame, with that frame's real
  // length: tops the device's queue up with the mix of `scene`.
  void pump(const Scene* scene, double frame_dt);
  // The volumes, from the next pump on.
  void set_gains(const BusGains& gains) {
    if (mixer_) mixer_->set_gains(gains);
  }
  // What muffles a sound heard through a wall (Mixer::set_wall_test).
  void set_wall_test(Mixer::WallTest test) {
    if (mixer_) mixer_->set_wall_test(std::move(test));
  }

 private:
  std::uint32_t device_ = 0;
  bool subsystem_ = false;
  bool queue_failed_ = false;
  std::unique_ptr<Mixer> mixer_;
  std::vector<float> buffer_;
};

}  // namespace render
}  // namespace ph
