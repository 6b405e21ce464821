#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace eng {

// A timeline of tweens and callbacks played as one tween. Tweens added to a sequence are driven
// by it (they must not have started yet); the sequence's ease is not applied to them.
class Sequence final : public Tween {
 public:
  // A new, playing, empty sequence (default ease Linear; it only moves time).
  static std::shared_ptr<Sequence> Create();

  // At the end of the timeline.
  Sequence& Append(const TweenPtr& tween);
  // At the start time of the last tween, interval or callback added.
  Sequence& Join(const TweenPtr& tween);
  // At an absolute time of the timeline.
  Sequence& Insert(float atSeconds, const TweenPtr& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

  float Duration() const override { return duration_; }
  bool TargetsAlive() const override;
  size_t EntryCount() const { return entries_.size(); }

  Sequence();

 protected:
  void ApplyLocal(float time, bool forward) override;
  void OnLoopRestart() override;
  void OnEnded(bool completed) override;

 private:
  struct Entry {
    float at = 0;
    TweenPtr tween;
    std::function<void()> callback;
    bool reached = false;    // the tween has been placed at least once
    bool fired = false;      // callback fired / tween completed in this loop
    bool everEnded = false;  // the tween reached its end at least once
  };

  bool CanAdd(const TweenPtr& tween) const;
  void AddTween(float at, const TweenPtr& tween);

  std::vector<Entry> entries_;
  float duration_ = 0;
  float lastAddedAt_ = 0;
};

using SequencePtr = std::shared_ptr<Sequence>;

}  // namespace eng
