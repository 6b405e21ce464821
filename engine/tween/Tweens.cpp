/*
 * Builds tweens for transforms, sprites and UI objects and adds them to the current TweenRunner.
 * Most factories pair a getter with a setter and go through To, which binds the tween to a Ref on
 * the target; the closures test their own Ref again before they touch the object. Rotate tweens a
 * progress number instead and keeps its angles in state shared by its two closures. Value builds
 * its tweener directly, as it has no target to watch.
 */
#include "engine/tween/Tweens.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

// Tweens one property through the target's own accessors; once the target is gone, reads give
// the fallback and writes do nothing.
template <class V, class O>
TweenerPtr<V> Property(O& target, V (O::*get)() const, void (O::*set)(V), V fallback, V to,
                       float duration) {
  // The closures outlive this call, so they hold this Ref by value; capturing the target parameter
  // by reference could leave them dangling.
  Ref<O> r(&target);
  return Tweens::To<V>(
      r, [r, get, fallback] { return r ? (r.Get()->*get)() : fallback; },
      [r, set](V v) {
        if (r) (r.Get()->*set)(v);
      },
      to, duration);
}

}  // namespace

TweenerPtr<Vector3> Tweens::Move(Transform& target, Vector3 to, float duration) {
  return Property(target, &Transform::Position, &Transform::SetPosition, Vector3{}, to, duration);
}

TweenerPtr<Vector3> Tweens::MoveLocal(Transform& target, Vector3 to, float duration) {
  return Property(target, &Transform::LocalPosition, &Transform::SetLocalPosition, Vector3{}, to,
                  duration);
}

// The fallback is unit scale, the neutral value for a scale, where the position tweens fall back
// to zero.
TweenerPtr<Vector3> Tweens::Scale(Transform& target, Vector3 to, float duration) {
  return Property(target, &Transform::LocalScale, &Transform::SetLocalScale, Vector3::One(), to,
                  duration);
}

TweenerPtr<Vector3> Tweens::Scale(Transform& target, float to, float duration) {
  return Scale(target, Vector3{to, to, to}, duration);
}

// fmod keeps the sign of to - from and leaves a value between -360 and 360, so one correction is
// enough. From 350 to 10 gives -340, then 20; from 10 to 350 gives 340, then -20. Exactly 180 or
// -180 is left as it is.
float Tweens::ShortestAngleDelta(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

TweenerPtr<float> Tweens::Rotate(Transform& target, float toDegrees, float duration, bool shortest,
                                 bool world) {
  // Runs a progress value 0 -> 1; the start angle is read when the tween starts moving.
  struct State {
    float from = 0;
    float delta = 0;
  };
  // Shared ownership lets the setter see what the getter wrote, even though each closure is stored
  // separately.
  auto state = std::make_shared<State>();
  Ref<Transform> t(&target);
  return To<float>(
      t,
      [t, state, toDegrees, shortest, world] {
        // Reading the start value also fixes from and delta, so the setter depends on this getter
        // having run first. From 350 to 10 with shortest, delta is 20: halfway the angle is 360
        // and at the end 370, the same direction as 10. Without shortest, delta is -340 and
        // halfway is 180.
        state->from = t ? (world ? t->EulerZ() : t->LocalEulerZ()) : 0.0f;
        state->delta =
            shortest ? ShortestAngleDelta(state->from, toDegrees) : toDegrees - state->from;
        return 0.0f;
      },
      [t, state, world](float k) {
        if (!t) return;
        const float angle = state->from + state->delta * k;
        if (world)
          t->SetEulerZ(angle);
        else
          t->SetLocalEulerZ(angle);
      },
      1.0f, duration);
}

TweenerPtr<float> Tweens::RotateZ(Transform& target, float toDegrees, float duration,
                                  bool shortest) {
  return Rotate(target, toDegrees, duration, shortest, true);
}

TweenerPtr<float> Tweens::LocalRotateZ(Transform& target, float toDegrees, float duration,
                                       bool shortest) {
  return Rotate(target, toDegrees, duration, shortest, false);
}

TweenerPtr<Color> Tweens::ColorTo(SpriteRenderer& target, Color to, float duration) {
  return Property(target, &SpriteRenderer::GetColor, &SpriteRenderer::SetColor, Color::White(), to,
                  duration);
}

TweenerPtr<float> Tweens::Fade(SpriteRenderer& target, float toAlpha, float duration) {
  Ref<SpriteRenderer> r(&target);
  return To<float>(
      r, [r] { return r ? r->GetColor().a : 1.0f; },
      [r](float a) {
        // The colour is read afresh on each write, so a change to its other channels during the
        // fade survives; a colour captured at the start would undo it.
        if (r) r->SetColor(r->GetColor().WithAlpha(a));
      },
      toAlpha, duration);
}

TweenerPtr<Vector2> Tweens::AnchorPos(RectTransform& target, Vector2 to, float duration) {
  return Property(target, &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition,
                  Vector2{}, to, duration);
}

TweenerPtr<Color> Tweens::ColorTo(Graphic& target, Color to, float duration) {
  return Property(target, &Graphic::GetColor, &Graphic::SetColor, Color::White(), to, duration);
}

TweenerPtr<float> Tweens::Fade(Graphic& target, float toAlpha, float duration) {
  Ref<Graphic> g(&target);
  return To<float>(
      g, [g] { return g ? g->GetColor().a : 1.0f; },
      [g](float a) {
        if (g) g->SetAlpha(a);
      },
      toAlpha, duration);
}

TweenerPtr<float> Tweens::Fade(CanvasGroup& target, float toAlpha, float duration) {
  // CanvasGroup::SetAlpha clamps to 0..1, so with a toAlpha of 1.5 the group stays at 1 once the
  // tweened value passes it.
  return Property(target, &CanvasGroup::Alpha, &CanvasGroup::SetAlpha, 1.0f, toAlpha, duration);
}

TweenerPtr<float> Tweens::Value(float from, float to, float duration,
                                std::function<void(float)> setter) {
  // With a null getter there is no start value to read, so From supplies it. There is no liveness
  // test either: whatever the setter captures must stay valid for as long as the tween runs.
  auto tween = std::make_shared<Tweener<float>>(nullptr, std::move(setter), to, duration, nullptr);
  tween->From(from);
  TweenRunner::Current().Add(tween);
  return tween;
}

}  // namespace eng
