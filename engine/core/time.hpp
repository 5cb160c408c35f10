#pragma once
// Frame time: unscaled and scaled, one global time scale, fixed steps of
// 0.02 s of scaled time. A long frame is capped so a stall does not jump the
// game forward.
#include <cstdint>

namespace ph {

class Time {
 public:
  static constexpr double kMaxDelta = 1.0 / 3.0;
  static constexpr double kFixedDelta = 0.02;

  // Scaled, capped time of the current frame (the fixed step inside fixed steps).
  double delta_time() const { return in_fixed_step_ ? kFixedDelta : delta_; }
  double unscaled_delta_time() const { return unscaled_delta_; }
  double fixed_delta_time() const { return kFixedDelta; }
  // Seconds since the engine started.
  double time() const { return scaled_; }
  double unscaled_time() const { return unscaled_; }
  double time_scale() const { return scale_; }
  // Negative and non-finite scales are refused (the scale stays as it was).
  void set_time_scale(double scale);
  std::uint64_t frame_count() const { return frame_; }

  // Starts a frame that lasted `unscaled_dt` seconds of real time.
  void begin_frame(double unscaled_dt);
  // True while another fixed step is due in this frame; consumes it.
  bool next_fixed_step();
  void end_fixed_steps() { in_fixed_step_ = false; }

 private:
  double scaled_ = 0;
  double unscaled_ = 0;
  double delta_ = 0;
  double unscaled_delta_ = 0;
  double scale_ = 1;
  double fixed_accumulator_ = 0;
  bool in_fixed_step_ = false;
  std::uint64_t frame_ = 0;
};

}  // namespace ph
