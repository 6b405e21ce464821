#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/tween/Easing.h"

namespace eng {

class Sequence;
class Tween;
class TweenWait;
using TweenPtr = std::shared_ptr<Tween>;

enum class LoopType {
  Restart,  // every loop runs from the start again
  Yoyo,     // odd loops run backwards
};

// One running animation: a value tween (Tweener) or a Sequence of them. Tweens are made by the
// factories in Tweens and Sequence::Create, start playing on the next tween step of the frame and
// are held by std::shared_ptr; a handle stays valid after the tween ends and then reads inactive.
//
// Ending: a tween completes when its time runs out (OnComplete, then OnKill) or is killed
// (OnKill only; Kill(true) first jumps to the end and completes). A tween whose target object is
// destroyed is killed. Callbacks run guarded: an exception is logged and the frame goes on.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  enum class State { Pending, Playing, Completed, Killed };

  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  Tween& SetEase(Ease ease);
  // Runs on unscaled time instead of the default scaled time.
  Tween& SetUnscaled(bool unscaled = true);
  Tween& SetDelay(float seconds);
  // loops < 0 loops for ever; 0 and 1 both mean one run.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnKill(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);

  // Ends the tween. complete = false leaves values where they are and skips OnComplete;
  // complete = true jumps to the end, then completes. A nested tween is driven by its sequence
  // and cannot be killed on its own (the call kills the sequence it belongs to).
  void Kill(bool complete = false);

  // True until the tween has completed or been killed.
  bool IsActive() const { return state_ == State::Pending || state_ == State::Playing; }
  bool IsComplete() const { return state_ == State::Completed; }
  bool IsKilled() const { return state_ == State::Killed; }
  State GetState() const { return state_; }
  // Whether it sits in a sequence (and is driven by it).
  bool IsNested() const { return !parent_.expired(); }

  Ease GetEase() const { return ease_; }
  bool IsUnscaled() const { return unscaled_; }
  float Delay() const { return delay_; }
  int Loops() const { return loops_; }
  // Length of one loop without the delay.
  virtual float Duration() const = 0;
  // Delay plus all loops; infinite for endless loops.
  float TotalDuration() const;
  // Seconds played so far, delay excluded.
  float Elapsed() const { return elapsed_; }

  // For routines: `co_await tween->WaitForEnd();` resumes once the tween has completed or been
  // killed (at the routine step after it ended).
  TweenWait WaitForEnd();

  // Advances a root tween by its delta (the runner picks scaled or unscaled time).
  void Advance(float deltaSeconds);
  // False once any target of the tween (or of a nested tween) is gone.
  virtual bool TargetsAlive() const = 0;

  // Guarded call of a callback: exceptions are logged as errors.
  static void RunGuarded(const std::function<void()>& callback, const char* what);

 protected:
  Tween();
  // Places the tween at loop-local time `time` in [0, Duration()]. `forward` is false while a
  // yoyo loop plays backwards (sequence callbacks fire only going forward).
  virtual void ApplyLocal(float time, bool forward) = 0;
  // Restarts a loop: nested state forgets what it has fired.
  virtual void OnLoopRestart() {}
  // Reached when the tween ends either way; sequences end their children here.
  virtual void OnEnded(bool completed);

  // Moves the tween's own clock to `position` seconds after its delay and applies it. Returns
  // true when that reaches the end of the last loop.
  bool GotoPosition(float position);
  void Complete();
  void EndKilled();

  friend class Sequence;
  friend class TweenRunner;

  State state_ = State::Pending;
  Ease ease_ = Ease::OutQuad;
  bool unscaled_ = false;
  float delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  float elapsed_ = 0;
  float rawTime_ = 0;  // including the delay
  int currentLoop_ = -1;
  bool inCallbacks_ = false;
  std::function<void()> onComplete_;
  std::function<void()> onKill_;
  std::function<void()> onUpdate_;
  std::weak_ptr<Sequence> parent_;
};

// The wait behind Tween::WaitForEnd; holds the tween until the wait is over.
class TweenWait final : public PolledWait {
 public:
  explicit TweenWait(TweenPtr tween) : tween_(std::move(tween)) {}
  bool Ready() override { return !tween_ || !tween_->IsActive(); }

 private:
  TweenPtr tween_;
};

}  // namespace eng
