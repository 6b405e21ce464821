#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/SlabAllocator.h"
#include "engine/core/Time.h"

namespace eng {

class Component;
class RoutineScheduler;

// Awaitables for routines (use with co_await inside a function returning eng::Routine).
struct NextFrame {};
// Scaled seconds; resumes on the first later frame whose scaled time reaches start + seconds.
struct WaitForSeconds {
  float seconds = 0.f;
};
// Unscaled seconds, same rule on unscaled time.
struct WaitForSecondsRealtime {
  float seconds = 0.f;
};
// Checked at once, then once per frame (routine step) until the predicate is true.
struct WaitUntil {
  std::function<bool()> predicate;
};
// Checked at once, then once per frame until the predicate is false.
struct WaitWhile {
  std::function<bool()> predicate;
};

// Hook for custom waits (the tween module's "wait until this tween ends"): Ready() is asked at
// once when awaited, then once per frame at the routine step until it answers true. The object
// must live until the co_await ends; a temporary in the co_await expression does.
class PolledWait {
 public:
  virtual ~PolledWait() = default;
  virtual bool Ready() = 0;
};

namespace detail {

enum class WaitKind : uint8_t { None, NextFrame, Scaled, Unscaled, Until, While, Polled };

// Book-keeping of one started routine (the whole chain of nested routines). The fields the
// routine step reads for every routine come first.
struct RoutineRecord {
  // Bits of `state`; the routine step tests them together.
  static constexpr uint8_t kStopped = 1;
  static constexpr uint8_t kFinished = 2;
  static constexpr uint8_t kFailed = 4;
  static constexpr uint8_t kDone = 8;  // the outermost frame reached its end

  std::coroutine_handle<> leaf;  // innermost suspended frame, the one to resume
  uint64_t seq = 0;              // start order
  int64_t waitFrame = 0;
  bool running = false;
  // Side by side: the routine step reads the two as one number.
  WaitKind wait = WaitKind::None;
  uint8_t state = 0;
  std::coroutine_handle<> top;  // outermost frame; owned
  Component* host = nullptr;
  RoutineScheduler* scheduler = nullptr;
  double waitUntil = 0.0;
  // Set by the waits that read them; left as they were by the others.
  const std::function<bool()>* predicate = nullptr;
  PolledWait* polled = nullptr;

  bool Stopped() const { return (state & kStopped) != 0; }
  bool Finished() const { return (state & kFinished) != 0; }
  bool Failed() const { return (state & kFailed) != 0; }
};

// Records the wait on the record; every suspension goes through here or through
// SuspendForNextFrame below.
void SuspendOn(RoutineRecord* record, std::coroutine_handle<> at, WaitKind kind, double seconds,
               const std::function<bool()>* predicate, PolledWait* polled);
// SuspendOn for the plainest wait, the next frame; inline, as nearly every routine step ends so.
inline void SuspendForNextFrame(RoutineRecord* record, std::coroutine_handle<> at) {
  if (record == nullptr) return;
  record->leaf = at;
  record->wait = WaitKind::NextFrame;
  record->waitFrame = Time::FrameCount();
}
bool EvaluateNow(RoutineRecord* record, WaitKind kind, const std::function<bool()>* predicate,
                 PolledWait* polled);
void ReportRoutineException(RoutineRecord* record);

}  // namespace detail

// Return type of a routine: `eng::Routine Walk() { co_await eng::NextFrame{}; }`.
// Lazy: nothing runs until it is started with Component::StartRoutine or awaited by another
// routine, which runs the nested routine to its end before going on.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool IsValid() const { return static_cast<bool>(handle_); }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle Release() { return std::exchange(handle_, {}); }

  struct SimpleAwaiter {
    detail::RoutineRecord* record;
    detail::WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept {
      detail::SuspendOn(record, h, kind, seconds, nullptr, nullptr);
    }
    void await_resume() const noexcept {}
  };

  struct NextFrameAwaiter {
    detail::RoutineRecord* record;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept {
      detail::SuspendForNextFrame(record, h);
    }
    void await_resume() const noexcept {}
  };

  struct PredicateAwaiter {
    detail::RoutineRecord* record;
    detail::WaitKind kind;
    std::function<bool()> predicate;
    bool await_ready() { return detail::EvaluateNow(record, kind, &predicate, nullptr); }
    void await_suspend(std::coroutine_handle<> h) {
      detail::SuspendOn(record, h, kind, 0.0, &predicate, nullptr);
    }
    void await_resume() const noexcept {}
  };

  struct PolledAwaiter {
    detail::RoutineRecord* record;
    PolledWait* wait;
    bool await_ready() {
      return detail::EvaluateNow(record, detail::WaitKind::Polled, nullptr, wait);
    }
    void await_suspend(std::coroutine_handle<> h) {
      detail::SuspendOn(record, h, detail::WaitKind::Polled, 0.0, nullptr, wait);
    }
    void await_resume() const noexcept {}
  };

  // Owns the nested frame until the co_await ends (or the awaiting frame is destroyed).
  struct NestedAwaiter {
    detail::RoutineRecord* record;
    std::coroutine_handle<> child;
    NestedAwaiter(detail::RoutineRecord* r, std::coroutine_handle<> c) : record(r), child(c) {}
    NestedAwaiter(NestedAwaiter&& o) noexcept
        : record(o.record), child(std::exchange(o.child, {})) {}
    NestedAwaiter(const NestedAwaiter&) = delete;
    NestedAwaiter& operator=(const NestedAwaiter&) = delete;
    ~NestedAwaiter() {
      if (child) child.destroy();
    }
    bool await_ready() const noexcept { return !child; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume() const noexcept {}
  };

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

 public:
  struct promise_type {
    detail::RoutineRecord* record = nullptr;
    std::coroutine_handle<> continuation;

    // Frames of one size lie together, as components do.
    static void* operator new(std::size_t size) { return SlabAllocator::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      SlabAllocator::Free(frame, size);
    }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { detail::ReportRoutineException(record); }

    NextFrameAwaiter await_transform(NextFrame) noexcept { return {record}; }
    SimpleAwaiter await_transform(WaitForSeconds w) noexcept {
      return {record, detail::WaitKind::Scaled, w.seconds};
    }
    SimpleAwaiter await_transform(WaitForSecondsRealtime w) noexcept {
      return {record, detail::WaitKind::Unscaled, w.seconds};
    }
    PredicateAwaiter await_transform(WaitUntil w) {
      return {record, detail::WaitKind::Until, std::move(w.predicate)};
    }
    PredicateAwaiter await_transform(WaitWhile w) {
      return {record, detail::WaitKind::While, std::move(w.predicate)};
    }
    NestedAwaiter await_transform(Routine&& child) noexcept {
      return NestedAwaiter(record, child.Release());
    }
    template <class W>
    requires std::is_base_of_v<PolledWait, std::remove_cvref_t<W>> PolledAwaiter
    await_transform(W&& wait)
    noexcept { return {record, &wait}; }
  };

 private:
  Handle handle_;
};

}  // namespace eng
