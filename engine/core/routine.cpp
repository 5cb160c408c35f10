/*
 * Runs coroutines in steps between their waits. start() takes over the coroutine frame and runs it
 * to its first wait; each co_await records in the shared RoutineState what it waits for, and
 * resume_due() later continues those whose wait is over. Stopping just marks a routine, and
 * sweep() frees marked and finished ones once no step is on the stack.
 */
#include "engine/core/routine.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace ph {
namespace {
// Float time summed frame by frame can fall a hair short of a deadline.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

// Returning normally sends the coroutine to its final suspend point, so run() sees it as done and
// the exception does not reach the scheduler.
void Routine::promise_type::unhandled_exception() noexcept {
  log_error("routine: a routine threw an exception and was ended");
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // The frame held so far is freed before the new one is taken, or it would leak.
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
  RoutineState* s = h.promise().state;
  if (!s) return;  // never started through a scheduler: it will not resume
  const Time& t = s->scheduler->time();
  s->wait = kind;
  // Set to the next frame, so even a wait of 0 cannot continue within the current one.
  s->ready_frame = t.frame_count() + 1;
  switch (kind) {
    case WaitKind::scaled:
      // Counts from the routine's own clock, not from the current time; a negative wait counts as
      // 0.
      s->deadline = s->scaled_clock + std::max(0.0, seconds);
      break;
    case WaitKind::real:
      s->deadline = s->real_clock + std::max(0.0, seconds);
      break;
    case WaitKind::end_of_frame:
      // Before the end-of-frame phase the routine may still resume in this frame; during it, the
      // next frame stands.
      if (!s->scheduler->in_end_of_frame_phase()) s->ready_frame = t.frame_count();
      break;
    case WaitKind::next_frame:
    case WaitKind::none:
      break;
  }
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : states_)
    if (s->handle) s->handle.destroy();
}

void RoutineScheduler::start(Routine routine, const Script* owner) {
  // From here the scheduler owns the frame and must destroy it.
  Routine::Handle h = routine.release();
  if (!h) return;
  auto state = std::make_unique<RoutineState>();
  state->handle = h;
  state->scheduler = this;
  state->owner = owner;
  state->scaled_clock = time_.time();
  state->real_clock = time_.unscaled_time();
  // Must be set before run(), because the first co_await finds its state through the promise.
  h.promise().state = state.get();
  // Each state has its own heap allocation, so this reference survives when a nested start() makes
  // the vector grow.
  RoutineState& s = *state;
  states_.push_back(std::move(state));
  run(s);
}

void RoutineScheduler::run(RoutineState& s) {
  s.running = true;
  // A depth, not a flag, since a step can start another routine and so nest run().
  ++running_depth_;
  s.handle.resume();
  --running_depth_;
  s.running = false;
  if (s.handle.done()) s.done = true;
}

void RoutineScheduler::stop_owned_by(const Script* owner) {
  // Marks without freeing, because the caller may be a step of one of these very routines; due()
  // skips them until a sweep.
  for (auto& s : states_)
    if (s->owner == owner) s->cancelled = true;
}

void RoutineScheduler::stop_all() {
  for (auto& s : states_) s->cancelled = true;
  sweep();
}

bool RoutineScheduler::due(const RoutineState& s, bool end_of_frame_phase) const {
  if (s.cancelled || s.done || s.running) return false;
  if (time_.frame_count() < s.ready_frame) return false;
  switch (s.wait) {
    case WaitKind::scaled:
      return !end_of_frame_phase && time_.time() + kTimeEpsilon >= s.deadline;
    case WaitKind::real:
      return !end_of_frame_phase && time_.unscaled_time() + kTimeEpsilon >= s.deadline;
    case WaitKind::next_frame:
      return !end_of_frame_phase;
    case WaitKind::end_of_frame:
      return end_of_frame_phase;
    case WaitKind::none:
      return false;
  }
  return false;
}

void RoutineScheduler::resume_due(bool end_of_frame_phase) {
  end_of_frame_phase_ = end_of_frame_phase;
  // Routines started during this pass have already run to their first wait.
  const std::size_t n = states_.size();
  // Goes by index because a resumed step may append to states_; sweep() removes nothing while a
  // step runs, so the indices hold.
  for (std::size_t i = 0; i < n; ++i) {
    RoutineState& s = *states_[i];
    if (!due(s, end_of_frame_phase)) continue;
    switch (s.wait) {
      case WaitKind::scaled:
        // Sets the clock to the deadline rather than to now: with two 1-second waits from time 0,
        // a first resume at 1.02 still puts the second deadline at 2.0, not 2.02. The other clock
        // has no deadline to follow and takes the current time.
        s.scaled_clock = s.deadline;
        s.real_clock = time_.unscaled_time();
        break;
      case WaitKind::real:
        s.real_clock = s.deadline;
        s.scaled_clock = time_.time();
        break;
      default:
        s.scaled_clock = time_.time();
        s.real_clock = time_.unscaled_time();
        break;
    }
    s.wait = WaitKind::none;
    run(s);
  }
  end_of_frame_phase_ = false;
  sweep();
}

void RoutineScheduler::sweep() {
  if (running_depth_ > 0) return;  // a frame still on the stack must not be freed
  auto finished = [](const std::unique_ptr<RoutineState>& s) {
    return (s->done || s->cancelled) && !s->running;
  };
  for (auto& s : states_)
    if (finished(s)) {
      s->handle.destroy();
      // The empty handle marks the state for the erase below.
      s->handle = {};
    }
  std::erase_if(states_, [](const std::unique_ptr<RoutineState>& s) { return !s->handle; });
}

std::size_t RoutineScheduler::count() const {
  // Stopped routines that still await a sweep are left out.
  return static_cast<std::size_t>(std::count_if(states_.begin(), states_.end(),
                                                [](auto& s) { return !s->done && !s->cancelled; }));
}

std::size_t RoutineScheduler::count_owned_by(const Script* owner) const {
  return static_cast<std::size_t>(std::count_if(states_.begin(), states_.end(), [&](auto& s) {
    return s->owner == owner && !s->done && !s->cancelled;
  }));
}

}  // namespace ph
