#pragma once

#include <memory>

#include "engine/core/Routine.h"

namespace eng {

// Identifies a started routine. Empty, finished or stopped handles are safe to stop again.
class RoutineHandle {
 public:
  RoutineHandle() = default;

  // Started and neither finished nor stopped.
  bool IsRunning() const {
    auto r = record_.lock();
    return r && !r->Finished() && !r->Stopped();
  }
  explicit operator bool() const { return IsRunning(); }
  void Reset() { record_.reset(); }
  bool operator==(const RoutineHandle& other) const {
    return !record_.owner_before(other.record_) && !other.record_.owner_before(record_);
  }

 private:
  friend class RoutineScheduler;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineRecord> record)
      : record_(std::move(record)) {}
  std::weak_ptr<detail::RoutineRecord> record_;
};

}  // namespace eng
