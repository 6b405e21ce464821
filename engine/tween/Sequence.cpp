/*
 * Plays child tweens and callbacks on one shared timeline. The adding methods record entries with
 * a start time and stretch the duration; after that the base class clock calls ApplyLocal, which
 * converts sequence time to each child's own time and positions the child directly. Entries are
 * visited in the order they were added, not by time, so a later entry wins when two write the same
 * value. Marks on each entry keep callbacks to one firing per loop, and OnEnded finishes the
 * children with the sequence.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/TweenRunner.h"

namespace eng {

Sequence::Sequence() { ease_ = Ease::Linear; }

// The runner shares ownership from here on, so a playing sequence survives even if the caller
// drops the result.
std::shared_ptr<Sequence> Sequence::Create() {
  auto s = std::make_shared<Sequence>();
  TweenRunner::Current().Add(s);
  return s;
}

bool Sequence::CanAdd(const TweenPtr& tween) const {
  if (!tween) return false;
  // Raw time catches a tween still inside its delay, and the loop index catches one already placed
  // at position zero, where raw time may still be 0.
  if (tween.get() == this || tween->IsNested() || !tween->IsActive() || tween->rawTime_ > 0 ||
      tween->currentLoop_ >= 0) {
    Log::Warning(
        "[Sequence] A tween that has started, ended or belongs to a sequence was not added");
    return false;
  }
  if (rawTime_ > 0 || currentLoop_ >= 0 || !IsActive()) {
    Log::Warning("[Sequence] Tweens cannot be added after the sequence has started");
    return false;
  }
  return true;
}

// The link to the parent is weak while the entry owns the child, which avoids an ownership cycle.
// The child's length is read now, so delay or loops set on it later do not stretch the sequence.
// Added at 1 with delay 0.5 and two loops of 2 seconds, it needs 1 + 0.5 + 4 = 5.5 seconds.
void Sequence::AddTween(float at, const TweenPtr& tween) {
  at = std::isfinite(at) && at > 0 ? at : 0.0f;
  tween->parent_ = std::static_pointer_cast<Sequence>(shared_from_this());
  Entry e;
  e.at = at;
  e.tween = tween;
  entries_.push_back(std::move(e));
  lastAddedAt_ = at;
  duration_ = std::max(duration_, at + tween->TotalDuration());
}

Sequence& Sequence::Append(const TweenPtr& tween) {
  if (CanAdd(tween)) AddTween(duration_, tween);
  return *this;
}

Sequence& Sequence::Join(const TweenPtr& tween) {
  if (CanAdd(tween)) AddTween(lastAddedAt_, tween);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const TweenPtr& tween) {
  if (CanAdd(tween)) AddTween(atSeconds, tween);
  return *this;
}

// The gap counts as the last item added: with a duration of 2 and an interval of 1, a following
// Join starts at 2 and a following Append at 3.
Sequence& Sequence::AppendInterval(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  lastAddedAt_ = duration_;
  duration_ += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  return InsertCallback(duration_, std::move(callback));
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  if (!callback) return *this;
  atSeconds = std::isfinite(atSeconds) && atSeconds > 0 ? atSeconds : 0.0f;
  Entry e;
  e.at = atSeconds;
  e.callback = std::move(callback);
  entries_.push_back(std::move(e));
  lastAddedAt_ = atSeconds;
  duration_ = std::max(duration_, atSeconds);
  return *this;
}

bool Sequence::TargetsAlive() const {
  for (const auto& e : entries_) {
    if (e.tween && e.tween->IsActive() && !e.tween->TargetsAlive()) return false;
  }
  return true;
}

void Sequence::ApplyLocal(float time, bool forward) {
  // Callbacks below may drop the last outside reference, so this one holds the sequence until the
  // loop is over.
  auto self = shared_from_this();
  // Index loop: callbacks may not add entries (the sequence has started), but they may end us.
  for (size_t i = 0; i < entries_.size() && IsActive(); ++i) {
    Entry& e = entries_[i];
    if (e.callback) {
      if (forward && !e.fired && time >= e.at) {
        e.fired = true;
        // Copied, not moved, because the next loop fires it again.
        auto callback = e.callback;
        RunGuarded(callback, "Sequence callback");
      }
      continue;
    }
    Tween& child = *e.tween;
    if (!child.IsActive()) continue;
    const float local = time - e.at - child.delay_;
    // A child not yet reached stays untouched, so its start value is not read early. One already
    // reached is held at its start when time runs back past it.
    if (local < 0 && !e.reached) continue;
    e.reached = true;
    child.state_ = State::Playing;
    child.rawTime_ = std::max(local, 0.0f) + child.delay_;
    const bool ended = child.GotoPosition(std::max(local, 0.0f));
    if (!IsActive()) return;
    if (child.IsActive()) RunGuarded(child.onUpdate_, "OnUpdate");
    if (ended && forward && !e.fired) {
      e.fired = true;
      // Survives loop restarts, so a child that once finished ends as Completed even if the
      // sequence is killed later.
      e.everEnded = true;
      auto callback = child.onComplete_;
      RunGuarded(callback, "OnComplete");
    }
  }
}

void Sequence::OnLoopRestart() {
  for (auto& e : entries_) {
    e.fired = false;
    e.reached = false;
    // The child counts its own loops afresh in the next pass.
    if (e.tween) e.tween->currentLoop_ = -1;
  }
}

void Sequence::OnEnded(bool completed) {
  for (auto& e : entries_) {
    if (!e.tween || !e.tween->IsActive()) continue;
    Tween& child = *e.tween;
    // Ended by hand because Kill on a nested tween is passed up to the outermost sequence, which
    // has already ended by now. OnComplete is not run here; ApplyLocal does that when the child
    // reaches its end.
    child.state_ = completed || e.everEnded ? State::Completed : State::Killed;
    child.OnEnded(completed);
    auto onKill = std::move(child.onKill_);
    child.onComplete_ = nullptr;
    child.onKill_ = nullptr;
    child.onUpdate_ = nullptr;
    RunGuarded(onKill, "OnKill");
  }
}

}  // namespace eng
