#pragma once

#include <cstddef>
#include <cstdint>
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

  // The routine step of the frame. Refused (logged) from inside itself.
  void RunFrame();

  int ActiveCount() const;

 private:
  // A routine sleeping on a timed wait, keyed by the clock reading that ends it.
  struct Timer {
    double until;
    detail::RoutineRecord* record;
    bool operator>(const Timer& other) const { return until > other.until; }
  };

  void Resume(detail::RoutineRecord& record);
  // Resumes the routine, then files it by its new wait: sleeping on its clock, or at `kept`
  // (the return value is the next free place there).
  detail::RoutineRecord** Step(detail::RoutineRecord& record, detail::RoutineRecord** kept);
  detail::RoutineRecord** StepDue(detail::RoutineRecord& record, detail::RoutineRecord** kept);
  // Steps the routines of [from, to) of the awake list whose wait is over. Without
  // `kCheckFrame` they are known to have begun their waits before this frame.
  template <bool kCheckFrame>
  detail::RoutineRecord** StepAwake(detail::RoutineRecord* const* from,
                                    detail::RoutineRecord* const* to, detail::RoutineRecord** kept,
                                    int64_t frame);
  // A routine suspended on a timed wait sleeps in its clock's queue until its time comes; every
  // other wait is looked at each frame.
  static bool IsTimed(detail::WaitKind wait) {
    return wait == detail::WaitKind::Scaled || wait == detail::WaitKind::Unscaled;
  }
  void Sleep(detail::RoutineRecord& record);
  void StopRecord(detail::RoutineRecord& record);
  void Finish(detail::RoutineRecord& record);
  // Whether the condition of an Until, While or Polled wait holds; a condition that throws stops
  // the routine and does not hold.
  bool ConditionMet(detail::RoutineRecord& record);
  void TakeDueTimers(std::vector<Timer>& timers, double now, int64_t frame);
  void Compact();

  // Owns every record, in start order.
  std::vector<std::shared_ptr<detail::RoutineRecord>> records_;
  // Records whose wait is looked at each frame, in start order.
  std::vector<detail::RoutineRecord*> awake_;
  std::vector<detail::RoutineRecord*> nextAwake_;
  // Started during the routine step; they join the end of `awake_` after it.
  std::vector<detail::RoutineRecord*> startedInStep_;
  // Min-heaps on `until`, one per clock.
  std::vector<Timer> scaledTimers_;
  std::vector<Timer> unscaledTimers_;
  std::vector<Timer> heldTimers_;
  // Timers whose time has come this frame, in start order.
  std::vector<detail::RoutineRecord*> due_;
  uint64_t nextSeq_ = 1;
  // The frame of the last routine step and the length of the awake list it left: those
  // routines began their waits in that frame or before.
  int64_t lastStepFrame_ = INT64_MAX;
  size_t waitedCount_ = 0;
  bool iterating_ = false;
  bool needsCompact_ = false;
};

}  // namespace eng
