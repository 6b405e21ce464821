#pragma once

#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"

namespace eng {

class Component;

// Runs the routines of one scene: resumes those whose wait is over once per frame, in the order
// they were started. A routine stops when stopped by handle, when its host stops them all, or
// when its host goes inactive in the hierarchy or is destroyed.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the first segment now; returns an empty handle when the routine ended inside it.
  RoutineHandle Start(Routine routine, Component& host);
  // No-op for empty, finished or already stopped handles; safe from inside the routine itself
  // (it then ends at its next suspension, without resuming).
  void Stop(const RoutineHandle& handle);
  void StopAll(Component& host);
  void StopEverything();
  // Called before a host's memory is released: no record may point at it afterwards.
  void ForgetHost(Component& host);

  // The routine step of the frame.
  void RunFrame();

  int ActiveCount() const;

 private:
  void Resume(detail::RoutineRecord& record);
  void StopRecord(detail::RoutineRecord& record);
  void Finish(detail::RoutineRecord& record);
  bool IsDue(detail::RoutineRecord& record);
  void Compact();

  std::vector<std::shared_ptr<detail::RoutineRecord>> records_;
  int iterating_ = 0;
  bool needsCompact_ = false;
};

}  // namespace eng
