#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SlabAllocator.h"
#include "engine/core/Time.h"

namespace eng {

using detail::RoutineRecord;
using detail::WaitKind;

namespace {

// Records, which the routine step reads for every routine, lie together like their frames.
template <class T>
struct SlabAllocated {
  using value_type = T;
  SlabAllocated() = default;
  template <class U>
  SlabAllocated(const SlabAllocated<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(SlabAllocator::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { SlabAllocator::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const SlabAllocated<U>&) const noexcept {
    return true;
  }
};

}  // namespace

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component& host) {
  if (!routine.IsValid()) return {};
  if (host.gameObject_ == nullptr || !host.gameObject_->ActiveInHierarchy() || host.marked_ ||
      host.finalized_) {
    Log::Error("StartRoutine refused: " + host.TypeName() + " on '" +
               (host.gameObject_ != nullptr ? host.Name() : std::string("?")) +
               "' is inactive or being destroyed");
    return {};
  }
  auto record = std::allocate_shared<RoutineRecord>(SlabAllocated<RoutineRecord>{});
  Routine::Handle h = routine.Release();
  h.promise().record = record.get();
  record->top = h;
  record->leaf = h;
  record->host = &host;
  record->scheduler = this;
  record->seq = nextSeq_++;
  records_.push_back(record);
  host.routines_.push_back(record.get());
  RoutineHandle handle{std::weak_ptr<RoutineRecord>(record)};
  Resume(*record);
  if (!record->Finished()) {
    if (IsTimed(record->wait)) {
      Sleep(*record);
    } else {
      // The newest start comes last in start order.
      (iterating_ ? startedInStep_ : awake_).push_back(record.get());
    }
  }
  return handle;
}

namespace {

// The wait kind and the state of a record, read as one number.
inline uint16_t WaitAndState(const RoutineRecord& record) {
  static_assert(offsetof(RoutineRecord, state) == offsetof(RoutineRecord, wait) + 1);
  uint16_t value;
  std::memcpy(&value,
              reinterpret_cast<const unsigned char*>(&record) + offsetof(RoutineRecord, wait),
              sizeof value);
  return value;
}

// A routine waiting a plain frame, neither stopped nor at an end: nearly every one, each frame.
constexpr uint16_t kPlainNextFrame =
    std::endian::native == std::endian::little
        ? static_cast<uint16_t>(WaitKind::NextFrame)
        : static_cast<uint16_t>(static_cast<uint16_t>(WaitKind::NextFrame) << 8);

[[gnu::always_inline]] inline void RunSegment(RoutineRecord& record) {
  record.running = true;
  record.wait = WaitKind::None;
  try {
    record.leaf.resume();
  } catch (...) {
    detail::ReportRoutineException(&record);
  }
  record.running = false;
}

}  // namespace

void RoutineScheduler::Resume(RoutineRecord& record) {
  RunSegment(record);
  // Failed, stopped or at its end.
  if (record.state != 0) Finish(record);
}

[[gnu::always_inline]] inline RoutineRecord** RoutineScheduler::Step(RoutineRecord& record,
                                                                     RoutineRecord** kept) {
  RunSegment(record);
  if (WaitAndState(record) != kPlainNextFrame) [[unlikely]] {
    if (record.state != 0) {
      Finish(record);
      return kept;
    }
    if (IsTimed(record.wait)) {
      Sleep(record);
      return kept;
    }
  }
  *kept = &record;
  return kept + 1;
}

[[gnu::noinline]] RoutineRecord** RoutineScheduler::StepDue(RoutineRecord& record,
                                                            RoutineRecord** kept) {
  return Step(record, kept);
}

template <bool kCheckFrame>
RoutineRecord** RoutineScheduler::StepAwake(RoutineRecord* const* from, RoutineRecord* const* to,
                                            RoutineRecord** kept, int64_t frame) {
  for (; from != to; ++from) {
    RoutineRecord* r = *from;
    if (WaitAndState(*r) != kPlainNextFrame) [[unlikely]] {
      if ((r->state & (RoutineRecord::kStopped | RoutineRecord::kFinished)) != 0) {
        if (!r->Finished()) *kept++ = r;
        continue;
      }
      if (frame <= r->waitFrame) {
        *kept++ = r;
        continue;
      }
      if (r->wait > WaitKind::NextFrame) {
        const bool met = ConditionMet(*r);
        if (r->Finished()) continue;
        if (!met) {
          *kept++ = r;
          continue;
        }
      }
    } else if (kCheckFrame && frame <= r->waitFrame) {
      *kept++ = r;
      continue;
    }
    kept = Step(*r, kept);
  }
  return kept;
}

void RoutineScheduler::Sleep(RoutineRecord& record) {
  std::vector<Timer>& timers = record.wait == WaitKind::Scaled ? scaledTimers_ : unscaledTimers_;
  timers.push_back({record.waitUntil, &record});
  std::push_heap(timers.begin(), timers.end(), std::greater<>{});
}

void RoutineScheduler::Finish(RoutineRecord& record) {
  if (record.Finished()) return;
  record.state |= RoutineRecord::kFinished;
  if (record.host != nullptr) std::erase(record.host->routines_, &record);
  record.host = nullptr;
  record.leaf = {};
  std::coroutine_handle<> top = std::exchange(record.top, {});
  needsCompact_ = true;
  // Locals' destructors run here and may start or stop other routines.
  if (top) top.destroy();
}

void RoutineScheduler::StopRecord(RoutineRecord& record) {
  if (record.Finished()) return;
  record.state |= RoutineRecord::kStopped;
  if (record.running) return;  // ends when it next suspends
  Finish(record);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  std::shared_ptr<RoutineRecord> record = handle.record_.lock();
  if (!record) return;
  if (record->scheduler != nullptr) record->scheduler->StopRecord(*record);
}

void RoutineScheduler::StopAll(Component& host) {
  if (host.routines_.empty()) return;
  const std::vector<RoutineRecord*> hosted = host.routines_;
  for (RoutineRecord* r : hosted) StopRecord(*r);
}

void RoutineScheduler::StopEverything() {
  for (size_t i = 0; i < records_.size(); ++i) {
    std::shared_ptr<RoutineRecord> keep = records_[i];
    StopRecord(*keep);
  }
}

void RoutineScheduler::ForgetHost(Component& host) {
  const std::vector<RoutineRecord*> hosted = host.routines_;
  for (RoutineRecord* r : hosted) {
    r->state |= RoutineRecord::kStopped;
    if (!r->running) Finish(*r);
    r->host = nullptr;
  }
  host.routines_.clear();
}

bool RoutineScheduler::ConditionMet(RoutineRecord& record) {
  try {
    if (record.wait == WaitKind::Polled) return record.polled == nullptr || record.polled->Ready();
    if (record.predicate == nullptr || !*record.predicate) return true;
    const bool value = (*record.predicate)();
    return record.wait == WaitKind::Until ? value : !value;
  } catch (...) {
    detail::ReportRoutineException(&record);
    StopRecord(record);
    return false;
  }
}

void RoutineScheduler::TakeDueTimers(std::vector<Timer>& timers, double now, int64_t frame) {
  while (!timers.empty() && timers.front().until <= now) {
    std::pop_heap(timers.begin(), timers.end(), std::greater<>{});
    const Timer timer = timers.back();
    timers.pop_back();
    if (timer.record->Finished()) continue;
    // A wait that began this frame ends no earlier than the next one.
    if (frame <= timer.record->waitFrame) {
      heldTimers_.push_back(timer);
    } else {
      due_.push_back(timer.record);
    }
  }
  for (const Timer& timer : heldTimers_) {
    timers.push_back(timer);
    std::push_heap(timers.begin(), timers.end(), std::greater<>{});
  }
  heldTimers_.clear();
}

void RoutineScheduler::RunFrame() {
  if (iterating_) {
    Log::Error("RoutineScheduler::RunFrame called from inside the routine step; ignored");
    return;
  }
  iterating_ = true;
  // Time stands still during the step, and a routine started in it waits at least until the
  // next frame, so which timed waits end is decided once, before any routine runs; those
  // routines then take their place in start order among the rest.
  const int64_t frame = Time::FrameCount();
  if (!scaledTimers_.empty() && scaledTimers_.front().until <= Time::NowPrecise())
    TakeDueTimers(scaledTimers_, Time::NowPrecise(), frame);
  if (!unscaledTimers_.empty() && unscaledTimers_.front().until <= Time::UnscaledTimePrecise())
    TakeDueTimers(unscaledTimers_, Time::UnscaledTimePrecise(), frame);
  if (due_.size() > 1)
    std::sort(due_.begin(), due_.end(),
              [](const RoutineRecord* a, const RoutineRecord* b) { return a->seq < b->seq; });

  // Every record looked at is kept at most once, so the next list fits in this one's size.
  nextAwake_.resize(awake_.size() + due_.size());
  RoutineRecord** kept = nextAwake_.data();
  RoutineRecord* const* it = awake_.data();
  RoutineRecord* const* const end = it + awake_.size();
  // What the last step left in the list has waited since an earlier frame; what joined it
  // after that step may have begun its wait in this one.
  RoutineRecord* const* const waitedEnd =
      frame > lastStepFrame_ ? it + std::min(waitedCount_, awake_.size()) : it;
  auto stepUpTo = [&](RoutineRecord* const* to) {
    if (it < waitedEnd) {
      RoutineRecord* const* const waited = std::min(to, waitedEnd);
      kept = StepAwake<false>(it, waited, kept, frame);
      it = waited;
    }
    kept = StepAwake<true>(it, to, kept, frame);
    it = to;
  };
  for (RoutineRecord* r : due_) {
    // Timed waits that ended take their place in start order; the awake list is in it.
    stepUpTo(std::upper_bound(it, end, r->seq,
                              [](uint64_t seq, const RoutineRecord* a) { return seq < a->seq; }));
    if (!r->Finished()) kept = StepDue(*r, kept);
  }
  stepUpTo(end);
  const size_t keptCount = static_cast<size_t>(kept - nextAwake_.data());
  nextAwake_.resize(keptCount);
  due_.clear();
  awake_.swap(nextAwake_);
  awake_.insert(awake_.end(), startedInStep_.begin(), startedInStep_.end());
  startedInStep_.clear();
  iterating_ = false;
  if (needsCompact_) Compact();
  lastStepFrame_ = frame;
  waitedCount_ = awake_.size();
}

void RoutineScheduler::Compact() {
  auto finished = [](const RoutineRecord* r) { return r->Finished(); };
  auto finishedTimer = [](const Timer& t) { return t.record->Finished(); };
  std::erase_if(awake_, finished);
  if (std::erase_if(scaledTimers_, finishedTimer) > 0)
    std::make_heap(scaledTimers_.begin(), scaledTimers_.end(), std::greater<>{});
  if (std::erase_if(unscaledTimers_, finishedTimer) > 0)
    std::make_heap(unscaledTimers_.begin(), unscaledTimers_.end(), std::greater<>{});
  // Records go last: the lists above point into them.
  std::erase_if(records_, [](const std::shared_ptr<RoutineRecord>& r) { return r->Finished(); });
  needsCompact_ = false;
}

int RoutineScheduler::ActiveCount() const {
  int n = 0;
  for (const auto& r : records_)
    if (!r->Finished() && !r->Stopped()) ++n;
  return n;
}

}  // namespace eng
