/*
 * Moves control through a chain of nested coroutines that share one RoutineRecord. A wait stores
 * the suspended frame and its wake condition there; awaiting a nested routine moves the leaf down
 * to the child, and the child's normal end moves it back to the parent. The stopped and failed
 * bits are tested at these handovers, so a halted chain does not run on.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

namespace detail {

void SuspendOn(RoutineRecord* record, std::coroutine_handle<> at, WaitKind kind, double seconds,
               const std::function<bool()>* predicate, PolledWait* polled) {
  if (record == nullptr) return;
  record->leaf = at;
  record->wait = kind;
  record->waitFrame = Time::FrameCount();
  record->predicate = predicate;
  record->polled = polled;
  // The negated test also catches NaN, so NaN and negative waits are due at the current time.
  if (!(seconds > 0.0)) seconds = 0.0;
  if (kind == WaitKind::Scaled) record->waitUntil = Time::NowPrecise() + seconds;
  if (kind == WaitKind::Unscaled) record->waitUntil = Time::UnscaledTimePrecise() + seconds;
}

bool EvaluateNow(RoutineRecord* record, WaitKind kind, const std::function<bool()>* predicate,
                 PolledWait* polled) {
  // A stopped routine suspends at its next wait, where the scheduler ends it.
  if (record != nullptr && record->Stopped()) return false;
  if (kind == WaitKind::Polled) return polled == nullptr || polled->Ready();
  // A missing predicate ends the wait at once, for While as well as Until.
  if (predicate == nullptr || !*predicate) return true;
  const bool value = (*predicate)();
  return kind == WaitKind::Until ? value : !value;
}

void ReportRoutineException(RoutineRecord* record) {
  std::string what = "unknown exception";
  try {
    // Rethrows the exception being handled to learn its type, so this must be called from within a
    // handler.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::string host = "?";
  if (record != nullptr && record->host != nullptr) {
    host = record->host->TypeName() + " on '" + record->host->Name() + "'";
  }
  Log::Error("Exception in routine of " + host + ": " + what);
  if (record != nullptr) record->state |= RoutineRecord::kFailed;
}

}  // namespace detail

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(
    std::coroutine_handle<> parent) noexcept {
  // The child never starts; the parent stays suspended as the leaf.
  if (record != nullptr && record->Stopped()) {
    record->leaf = parent;
    return std::noop_coroutine();
  }
  auto nested = Handle::from_address(child.address());
  nested.promise().record = record;
  nested.promise().continuation = parent;
  if (record != nullptr) record->leaf = nested;
  return nested;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  detail::RoutineRecord* record = p.record;
  if (record == nullptr) return std::noop_coroutine();
  // No continuation means this is the outermost frame; it is marked done even after a failure.
  if (!p.continuation) {
    record->state |= detail::RoutineRecord::kDone;
    return std::noop_coroutine();
  }
  // A nested exception is logged, not rethrown in the parent, which therefore stays suspended.
  if ((record->state & (detail::RoutineRecord::kFailed | detail::RoutineRecord::kStopped)) == 0) {
    record->leaf = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

}  // namespace eng
