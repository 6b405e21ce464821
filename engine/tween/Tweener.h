#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"

namespace eng {

// A tween of one value (float, Vector2, Vector3, Color: anything with a + (b - a) * t) written
// through a setter. The start value is read through the getter when the tween starts moving,
// unless set with From.
template <class T>
class Tweener final : public Tween {
 public:
  Tweener(std::function<T()> getter, std::function<void(T)> setter, T end, float duration,
          std::function<bool()> alive)
      : getter_(std::move(getter)),
        setter_(std::move(setter)),
        alive_(std::move(alive)),
        end_(end),
        duration_(duration > 0 && duration == duration ? duration : 0.0f) {}

  // Starts from this value instead of the current one.
  Tweener& From(T start) {
    start_ = start;
    started_ = true;
    return *this;
  }

  float Duration() const override { return duration_; }
  bool TargetsAlive() const override { return !alive_ || alive_(); }
  const T& EndValue() const { return end_; }
  const T& StartValue() const { return start_; }

 protected:
  void ApplyLocal(float time, bool) override {
    if (!setter_) return;
    if (alive_ && !alive_()) return;
    if (!started_) {
      if (getter_) start_ = getter_();
      started_ = true;
    }
    const float t = duration_ > 0 ? time / duration_ : 1.0f;
    const float k = Easing::Evaluate(ease_, t);
    setter_(start_ + (end_ - start_) * k);
  }

  void OnEnded(bool) override {
    getter_ = nullptr;
    setter_ = nullptr;
  }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  std::function<bool()> alive_;
  T start_{};
  T end_{};
  float duration_ = 0;
  bool started_ = false;
};

template <class T>
using TweenerPtr = std::shared_ptr<Tweener<T>>;

}  // namespace eng
