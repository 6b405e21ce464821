#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace eng {

// Plays the tweens of one engine: a module of the engine advanced at its tween step (after the
// routines); new tweens join at the next step. Tweens left when the engine goes are dropped
// without callbacks.
class TweenRunner : public EngineModule {
 public:
  TweenRunner() = default;
  explicit TweenRunner(Engine& engine);
  ~TweenRunner() override;
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  // The runner new tweens go to: the installed one, else the current engine's, else a
  // process-wide default.
  static TweenRunner& Current();
  // Installs a runner (null restores the default). The caller keeps it alive while installed.
  static void SetCurrent(TweenRunner* runner);

  void Add(const TweenPtr& tween);
  // Advances every playing root tween by scaled or unscaled time; tweens whose targets are gone
  // are killed first.
  void Advance(float scaledDelta, float unscaledDelta);
  // Ends every tween (OnKill runs; with complete = true they jump to their end first).
  void KillAll(bool complete = false);
  // Root tweens still playing or waiting.
  std::size_t ActiveCount() const;

 private:
  std::vector<TweenPtr> tweens_;
  Engine* engine_ = nullptr;
  Engine::SystemId system_ = 0;
  bool advancing_ = false;
};

}  // namespace eng
