/*
 * Owns the playing root tweens and steps them from an engine system, each by the scaled or
 * unscaled delta it asks for. Add only appends; the end of Advance, or KillAll outside a step,
 * removes tweens that have ended or joined a sequence.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
TweenRunner* g_current = nullptr;
}

TweenRunner::TweenRunner(Engine& engine) : engine_(&engine) {
  system_ = engine.AddSystem(FramePhase::Tweens,
                             [this] { Advance(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
}

TweenRunner::~TweenRunner() {
  if (g_current == this) g_current = nullptr;
  // Dropping the tweens here runs no callbacks; their targets are gone with the scene.
  for (auto& t : tweens_) t->state_ = Tween::State::Killed;
}

TweenRunner& TweenRunner::Current() {
  if (g_current) return *g_current;
  if (Engine* engine = Engine::Current()) return engine->GetModule<TweenRunner>();
  // Has no engine to step it, so its tweens move only when Advance is called on it.
  static TweenRunner fallback;
  return fallback;
}

void TweenRunner::SetCurrent(TweenRunner* runner) { g_current = runner; }

void TweenRunner::Add(const TweenPtr& tween) {
  if (tween) tweens_.push_back(tween);
}

void TweenRunner::Advance(float scaledDelta, float unscaledDelta) {
  advancing_ = true;
  // The count is fixed first, so tweens added by callbacks wait for the next step.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, because a callback that adds a tween can reallocate the vector.
    TweenPtr t = tweens_[i];
    if (!t->IsActive() || t->IsNested()) continue;
    try {
      if (!t->TargetsAlive()) {
        t->Kill(false);
        continue;
      }
      t->Advance(t->IsUnscaled() ? unscaledDelta : scaledDelta);
    } catch (const std::exception& e) {
      Log::Error(std::string("[Tween] A tween step threw: ") + e.what());
      // Killed so that a failing tween does not throw again on each frame.
      t->Kill(false);
    } catch (...) {
      Log::Error("[Tween] A tween step threw an unknown exception");
      t->Kill(false);
    }
  }
  advancing_ = false;
  std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive() || t->IsNested(); });
}

void TweenRunner::KillAll(bool complete) {
  // Works on a copy because OnKill may add tweens; those are not killed by this call.
  auto all = tweens_;
  for (auto& t : all) {
    if (t->IsActive() && !t->IsNested()) t->Kill(complete);
  }
  if (advancing_) return;  // Advance drops them when it finishes
  std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive() || t->IsNested(); });
}

// Ended tweens can remain in the list until the next removal, so its size is not the answer.
std::size_t TweenRunner::ActiveCount() const {
  return std::size_t(std::count_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) {
    return t->IsActive() && !t->IsNested();
  }));
}

}  // namespace eng
