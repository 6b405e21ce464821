#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

using detail::RoutineRecord;
using detail::WaitKind;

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
  auto record = std::make_shared<RoutineRecord>();
  Routine::Handle h = routine.Release();
  h.promise().record = record.get();
  record->top = h;
  record->leaf = h;
  record->host = &host;
  record->scheduler = this;
  records_.push_back(record);
  host.routines_.push_back(record.get());
  RoutineHandle handle{std::weak_ptr<RoutineRecord>(record)};
  Resume(*record);
  return handle;
}

void RoutineScheduler::Resume(RoutineRecord& record) {
  record.running = true;
  record.wait = WaitKind::None;
  try {
    record.leaf.resume();
  } catch (...) {
    detail::ReportRoutineException(&record);
  }
  record.running = false;
  if (record.failed || record.stopped || record.top.done()) Finish(record);
}

void RoutineScheduler::Finish(RoutineRecord& record) {
  if (record.finished) return;
  record.finished = true;
  if (record.host != nullptr) std::erase(record.host->routines_, &record);
  record.host = nullptr;
  record.leaf = {};
  std::coroutine_handle<> top = std::exchange(record.top, {});
  needsCompact_ = true;
  // Locals' destructors run here and may start or stop other routines.
  if (top) top.destroy();
}

void RoutineScheduler::StopRecord(RoutineRecord& record) {
  if (record.finished) return;
  record.stopped = true;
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
    r->stopped = true;
    if (!r->running) Finish(*r);
    r->host = nullptr;
  }
  host.routines_.clear();
}

bool RoutineScheduler::IsDue(RoutineRecord& record) {
  if (Time::FrameCount() <= record.waitFrame) return false;
  switch (record.wait) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return true;
    case WaitKind::Scaled:
      return Time::NowPrecise() >= record.waitUntil;
    case WaitKind::Unscaled:
      return Time::UnscaledTimePrecise() >= record.waitUntil;
    case WaitKind::Until:
    case WaitKind::While:
    case WaitKind::Polled:
      break;
  }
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

void RoutineScheduler::RunFrame() {
  ++iterating_;
  // Time stands still during the step, and a routine started in it waits at least until the
  // next frame, so the timed waits are decided here against one reading of the clock.
  const int64_t frame = Time::FrameCount();
  const double now = Time::NowPrecise();
  const double unscaledNow = Time::UnscaledTimePrecise();
  for (size_t i = 0; i < records_.size(); ++i) {
    RoutineRecord* r = records_[i].get();
    if (r->finished || r->stopped || r->running || frame <= r->waitFrame) continue;
    bool due;
    switch (r->wait) {
      case WaitKind::None:
      case WaitKind::NextFrame:
        due = true;
        break;
      case WaitKind::Scaled:
        due = now >= r->waitUntil;
        break;
      case WaitKind::Unscaled:
        due = unscaledNow >= r->waitUntil;
        break;
      default:
        due = IsDue(*r);
        if (r->finished || r->stopped) continue;
        break;
    }
    if (due) Resume(*r);
  }
  --iterating_;
  if (needsCompact_ && iterating_ == 0) Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(records_, [](const std::shared_ptr<RoutineRecord>& r) { return r->finished; });
  needsCompact_ = false;
}

int RoutineScheduler::ActiveCount() const {
  int n = 0;
  for (const auto& r : records_)
    if (!r->finished && !r->stopped) ++n;
  return n;
}

}  // namespace eng
