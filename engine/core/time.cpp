#include "engine/core/time.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace ph {

void Time::set_time_scale(double scale) {
  if (!std::isfinite(scale) || scale < 0) {
    log_warn("time: refused time scale ", scale);
    return;
  }
  scale_ = scale;
}

void Time::begin_frame(double unscaled_dt) {
  if (!std::isfinite(unscaled_dt) || unscaled_dt < 0) unscaled_dt = 0;
  ++frame_;
  unscaled_delta_ = unscaled_dt;
  unscaled_ += unscaled_dt;
  delta_ = std::min(unscaled_dt, kMaxDelta) * scale_;
  scaled_ += delta_;
  fixed_accumulator_ += delta_;
  // Never owe more steps than one capped frame can hold.
  fixed_accumulator_ = std::min(fixed_accumulator_, kMaxDelta * std::max(1.0, scale_));
}

bool Time::next_fixed_step() {
  // A small tolerance keeps 0.02 s of accumulated float time from missing a step.
  if (fixed_accumulator_ + 1e-9 < kFixedDelta) {
    in_fixed_step_ = false;
    return false;
  }
  fixed_accumulator_ = std::max(0.0, fixed_accumulator_ - kFixedDelta);
  in_fixed_step_ = true;
  return true;
}

}  // namespace ph
