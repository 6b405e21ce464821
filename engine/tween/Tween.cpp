/*
 * Keeps the clock, loop arithmetic and ending of one animation, while derived classes supply the
 * duration and write the values. Advance adds time to a raw clock that includes the delay,
 * GotoPosition turns it into a loop index and a local time for ApplyLocal, and Complete or
 * EndKilled closes the tween once. A sequence skips Advance and calls GotoPosition on its
 * children. Callbacks can end the tween in the middle of a step, so the active state is checked
 * again after they may have run.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Sequence.h"

namespace eng {

Tween::Tween() = default;

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  unscaled_ = unscaled;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  // Stored as -1 or at least 1, never 0, so loops_ - 1 is a valid last index for finite tweens.
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  onComplete_ = std::move(callback);
  return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
  onKill_ = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  onUpdate_ = std::move(callback);
  return *this;
}

TweenWait Tween::WaitForEnd() { return TweenWait(shared_from_this()); }

float Tween::TotalDuration() const {
  if (loops_ < 0) return std::numeric_limits<float>::infinity();
  return delay_ + Duration() * float(loops_);
}

void Tween::RunGuarded(const std::function<void()>& callback, const char* what) {
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& e) {
    Log::Error(std::string("[Tween] ") + what + " threw: " + e.what());
  } catch (...) {
    Log::Error(std::string("[Tween] ") + what + " threw an unknown exception");
  }
}

void Tween::Advance(float deltaSeconds) {
  if (!IsActive()) return;
  state_ = State::Playing;
  // Negative, infinite and NaN steps are ignored, so the clock never runs backwards here.
  if (std::isfinite(deltaSeconds) && deltaSeconds > 0) rawTime_ += deltaSeconds;
  const float position = rawTime_ - delay_;
  // During the delay nothing is applied and OnUpdate stays silent.
  if (position < 0) return;
  const bool done = GotoPosition(position);
  if (!IsActive()) return;  // a callback inside the step ended it
  RunGuarded(onUpdate_, "OnUpdate");
  if (done && IsActive()) Complete();
}

// With a duration of 2 and 3 loops, position 2.5 is loop 1 at local time 0.5; under Yoyo that loop
// is reversed and applied at 1.5.
bool Tween::GotoPosition(float position) {
  const float d = Duration();
  const bool finite = loops_ >= 0;
  const float total = finite ? d * float(loops_) : std::numeric_limits<float>::infinity();
  bool atEnd = false;
  if (position >= total) {
    position = total;
    atEnd = true;
  }
  if (position < 0) position = 0;
  elapsed_ = position;
  int loop = 0;
  float local = 0;
  // A zero length cannot be divided by: a finite tween ends at once on its last loop, and an
  // endless one stays in loop 0 without ending.
  if (d <= 0) {
    loop = finite ? loops_ - 1 : 0;
    local = 0;
    atEnd = finite;
  } else if (atEnd) {
    // At the exact end the division would give one loop too many, 6 / 2 = 3 for three loops, so
    // the last loop is set at its full length.
    loop = loops_ - 1;
    local = d;
  } else {
    loop = int(std::floor(position / d));
    local = position - float(loop) * d;
  }
  if (loop != currentLoop_) {
    // An index of -1 counts as loop 0, so a first step that jumps past loop 0 still finishes it.
    // Only the loop being left is finished: going from 0 to 3 does not play 1 and 2.
    const int leaving = currentLoop_ < 0 ? 0 : currentLoop_;
    if (loop > leaving) {
      // Finish the loop being left so that its end values and callbacks happen.
      const bool wasReverse = loopType_ == LoopType::Yoyo && (leaving % 2) == 1;
      ApplyLocal(wasReverse ? 0.0f : d, !wasReverse);
      if (!IsActive()) return false;
      OnLoopRestart();
    }
    currentLoop_ = loop;
  }
  const bool reverse = loopType_ == LoopType::Yoyo && (loop % 2) == 1;
  // A Yoyo tween with an even number of loops therefore finishes at local time 0, back on its
  // start value.
  ApplyLocal(reverse ? d - local : local, !reverse);
  return atEnd;
}

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  if (auto parent = parent_.lock()) {
    std::shared_ptr<Tween> root = parent;
    while (auto up = root->parent_.lock()) root = up;
    root->Kill(complete);
    return;
  }
  if (complete) {
    state_ = State::Playing;
    if (loops_ >= 0) {
      // Positions exclude the delay: a delay of 0.5 and three loops of 2 seconds give 6.5 - 0.5 =
      // 6.
      const float end = TotalDuration() - delay_;
      rawTime_ = delay_ + end;
      GotoPosition(end);
    } else {
      // Endless: finish the loop in progress.
      const int loop = std::max(currentLoop_, 0);
      const bool reverse = loopType_ == LoopType::Yoyo && (loop % 2) == 1;
      currentLoop_ = loop;
      ApplyLocal(reverse ? 0.0f : Duration(), !reverse);
    }
    if (IsActive()) Complete();
  } else {
    EndKilled();
  }
}

void Tween::OnEnded(bool) {}

void Tween::Complete() {
  if (!IsActive()) return;
  // A callback may release the last outside reference while members are still in use.
  auto keepAlive = shared_from_this();
  // Set before any callback runs, so a Kill from inside one returns at once and nothing fires
  // twice.
  state_ = State::Completed;
  OnEnded(true);
  // Moving the callbacks out also frees whatever they captured once they have run, including a
  // pointer to this tween.
  auto onComplete = std::move(onComplete_);
  auto onKill = std::move(onKill_);
  onComplete_ = nullptr;
  onKill_ = nullptr;
  onUpdate_ = nullptr;
  RunGuarded(onComplete, "OnComplete");
  RunGuarded(onKill, "OnKill");
}

void Tween::EndKilled() {
  if (!IsActive()) return;
  auto keepAlive = shared_from_this();
  state_ = State::Killed;
  OnEnded(false);
  auto onKill = std::move(onKill_);
  onComplete_ = nullptr;
  onKill_ = nullptr;
  onUpdate_ = nullptr;
  RunGuarded(onKill, "OnKill");
}

}  // namespace eng
