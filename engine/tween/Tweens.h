#pragma once

#include <functional>
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/Tweener.h"

namespace eng {

class Transform;
class SpriteRenderer;
class RectTransform;
class Graphic;
class CanvasGroup;

// Factories of playing tweens. Each tween is bound to its target object and is killed when the
// target is destroyed. Values go from what they are when the tween starts moving to `to`.
class Tweens {
 public:
  // Any value through a getter and setter, bound to `target`.
  template <class T, class O>
  static TweenerPtr<T> To(const Ref<O>& target, std::function<T()> getter,
                          std::function<void(T)> setter, T to, float duration) {
    Ref<O> ref = target;
    auto tween = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), to, duration,
                                              [ref] { return ref.IsAlive(); });
    TweenRunner::Current().Add(tween);
    return tween;
  }

  // World position.
  static TweenerPtr<Vector3> Move(Transform& target, Vector3 to, float duration);
  static TweenerPtr<Vector3> MoveLocal(Transform& target, Vector3 to, float duration);
  static TweenerPtr<Vector3> Scale(Transform& target, Vector3 to, float duration);
  static TweenerPtr<Vector3> Scale(Transform& target, float to, float duration);
  // World rotation about z in degrees; with shortest, by the shorter way round (at most 180).
  static TweenerPtr<float> RotateZ(Transform& target, float toDegrees, float duration,
                                   bool shortest = true);
  static TweenerPtr<float> LocalRotateZ(Transform& target, float toDegrees, float duration,
                                        bool shortest = true);

  static TweenerPtr<Color> ColorTo(SpriteRenderer& target, Color to, float duration);
  // Alpha only, leaving the colour channels to others.
  static TweenerPtr<float> Fade(SpriteRenderer& target, float toAlpha, float duration);

  // UI: anchored position, the colour or alpha of an image or text label, a canvas group's alpha.
  static TweenerPtr<Vector2> AnchorPos(RectTransform& target, Vector2 to, float duration);
  static TweenerPtr<Color> ColorTo(Graphic& target, Color to, float duration);
  static TweenerPtr<float> Fade(Graphic& target, float toAlpha, float duration);
  static TweenerPtr<float> Fade(CanvasGroup& target, float toAlpha, float duration);

  // A float tween with no target (kept alive only by the runner).
  static TweenerPtr<float> Value(float from, float to, float duration,
                                 std::function<void(float)> setter);

  // Signed difference to - from, taken the shorter way round.
  static float ShortestAngleDelta(float from, float to);

 private:
  static TweenerPtr<float> Rotate(Transform& target, float toDegrees, float duration, bool shortest,
                                  bool world);
};

}  // namespace eng
