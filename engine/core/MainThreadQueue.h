#pragma once

#include <cstddef>
#include <functional>
#include <thread>

namespace eng {

// Actions posted from any thread and run on the main thread when the engine drains the queue
// once per frame. The main thread is the one that started the program, unless SetMainThread
// names another.
class MainThreadQueue {
 public:
  // Thread-safe.
  static void Post(std::function<void()> action);
  // Runs the actions queued so far, one at a time and outside the lock; actions posted while
  // draining wait for the next drain. Each action is guarded: an exception is logged as an error.
  // Returns how many ran. Refused (logged) off the main thread.
  static std::size_t Drain();
  static std::size_t PendingCount();
  // Drops queued actions without running them (test teardown).
  static void Clear();

  static bool IsMainThread();
  // Records the calling thread as the main thread.
  static void SetMainThread();
  static std::thread::id MainThreadId();
};

}  // namespace eng
