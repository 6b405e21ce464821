#include "engine/core/MainThreadQueue.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

namespace {

struct QueueState {
  std::mutex mutex;
  std::vector<std::function<void()>> pending;
  // Whether `pending` may hold actions; set under the lock, read without it by the drain.
  std::atomic<bool> posted{false};
};

QueueState& State() {
  static QueueState state;
  return state;
}

std::atomic<std::thread::id>& MainId() {
  static std::atomic<std::thread::id> id{std::this_thread::get_id()};
  return id;
}

// Static initialisation runs on the thread that starts the program.
const bool g_mainRecorded = (MainId(), true);

}  // namespace

void MainThreadQueue::Post(std::function<void()> action) {
  if (!action) return;
  QueueState& s = State();
  std::lock_guard lock(s.mutex);
  s.pending.push_back(std::move(action));
  s.posted.store(true, std::memory_order_release);
}

std::size_t MainThreadQueue::Drain() {
  if (!IsMainThread()) {
    Log::Error("MainThreadQueue.Drain called off the main thread; nothing was run");
    return 0;
  }
  QueueState& s = State();
  // No lock taken when nothing was posted; an action posted as this looks runs at the next
  // drain, as it would had its lock come second.
  if (!s.posted.load(std::memory_order_acquire)) return 0;
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(s.mutex);
    batch.swap(s.pending);
    s.posted.store(false, std::memory_order_relaxed);
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (const std::exception& e) {
      Log::Error(std::string("Main thread action threw: ") + e.what());
    } catch (...) {
      Log::Error("Main thread action threw an unknown exception");
    }
  }
  return batch.size();
}

std::size_t MainThreadQueue::PendingCount() {
  QueueState& s = State();
  std::lock_guard lock(s.mutex);
  return s.pending.size();
}

void MainThreadQueue::Clear() {
  std::vector<std::function<void()>> dropped;
  {
    QueueState& s = State();
    std::lock_guard lock(s.mutex);
    dropped.swap(s.pending);
    s.posted.store(false, std::memory_order_relaxed);
  }
  // Destroyed outside the lock: an action's captures may post again from their destructors.
}

bool MainThreadQueue::IsMainThread() {
  (void)g_mainRecorded;
  return MainId().load() == std::this_thread::get_id();
}

void MainThreadQueue::SetMainThread() { MainId().store(std::this_thread::get_id()); }

std::thread::id MainThreadQueue::MainThreadId() { return MainId().load(); }

}  // namespace eng
