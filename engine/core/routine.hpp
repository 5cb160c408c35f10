#pragma once
// Timed routines as C++20 coroutines:
//
//   Routine Fuse::burn() {
//     co_await wait_seconds(2);   // scaled time
//     spark->set_active(false);
//   }
//
// A routine belongs to the script that starts it and ends when that script's
// object stops being active in the scene, or when the scene unloads; never
// half-way through a step. Waits chain on their deadlines, so a list of waits
// adds up to its total without drifting by a frame per step.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/live_counts.hpp"

namespace ph {

class Script;
class Time;
class RoutineScheduler;
struct RoutineState;

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    // Lives as long as the coroutine's frame.
    promise_type() { live::routines.fetch_add(1, std::memory_order_relaxed); }
    ~promise_type() { live::routines.fetch_sub(1, std::memory_order_relaxed); }
    promise_type(const promise_type&) = delete;
    promise_type& operator=(const promise_type&) = delete;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  // A routine that was never started is dropped without running.
  ~Routine();

  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

enum class WaitKind : std::uint8_t { none, scaled, real, next_frame, end_of_frame };

struct RoutineState {
  Routine::Handle handle;
  RoutineScheduler* scheduler = nullptr;
  const Script* owner = nullptr;
  WaitKind wait = WaitKind::none;
  double deadline = 0;
  std::uint64_t ready_frame = 0;
  // Where the routine's own schedule stands, in scaled and real time.
  double scaled_clock = 0;
  double real_clock = 0;
  bool cancelled = false;
  bool running = false;
  bool done = false;
};

struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Waits `seconds` of scaled time; a wait of 0 or less lasts until the next frame.
inline WaitAwaiter wait_seconds(double seconds) {
  return {WaitKind::scaled, seconds};
}
// Waits `seconds` of unscaled (real) time.
inline WaitAwaiter wait_real_seconds(double seconds) {
  return {WaitKind::real, seconds};
}
inline WaitAwaiter next_frame() {
  return {WaitKind::next_frame, 0};
}
// Resumes after this frame's drawing (next frame's, if already there).
inline WaitAwaiter end_of_frame() {
  return {WaitKind::end_of_frame, 0};
}

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine at once up to its first wait; `owner` owns it from then on
  // (null: the scene owns it, and only stop_all ends it).
  void start(Routine routine, const Script* owner);
  // Ends every routine of `owner` (at its current wait; a running step finishes).
  void stop_owned_by(const Script* owner);
  void stop_all();
  // Resumes the routines whose wait is over: the frame's update phase, or its
  // end-of-frame phase.
  void resume_due(bool end_of_frame_phase);

  std::size_t count() const;
  std::size_t count_owned_by(const Script* owner) const;

  const Time& time() const { return time_; }
  bool in_end_of_frame_phase() const { return end_of_frame_phase_; }

 private:
  bool due(const RoutineState& s, bool end_of_frame_phase) const;
  void run(RoutineState& s);
  void sweep();

  const Time& time_;
  std::vector<std::unique_ptr<RoutineState>> states_;
  bool end_of_frame_phase_ = false;
  int running_depth_ = 0;
};

}  // namespace ph
