#include "engine/tween/Tweens.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {

TweenerPtr<Vector3> Tweens::Move(Transform& target, Vector3 to, float duration) {
  Ref<Transform> t(&target);
  return To<Vector3>(
      t, [t] { return t ? t->Position() : Vector3{}; },
      [t](Vector3 v) {
        if (t) t->SetPosition(v);
      },
      to, duration);
}

TweenerPtr<Vector3> Tweens::MoveLocal(Transform& target, Vector3 to, float duration) {
  Ref<Transform> t(&target);
  return To<Vector3>(
      t, [t] { return t ? t->LocalPosition() : Vector3{}; },
      [t](Vector3 v) {
        if (t) t->SetLocalPosition(v);
      },
      to, duration);
}

TweenerPtr<Vector3> Tweens::Scale(Transform& target, Vector3 to, float duration) {
  Ref<Transform> t(&target);
  return To<Vector3>(
      t, [t] { return t ? t->LocalScale() : Vector3::One(); },
      [t](Vector3 v) {
        if (t) t->SetLocalScale(v);
      },
      to, duration);
}

TweenerPtr<Vector3> Tweens::Scale(Transform& target, float to, float duration) {
  return Scale(target, Vector3{to, to, to}, duration);
}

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
  auto state = std::make_shared<State>();
  Ref<Transform> t(&target);
  return To<float>(
      t,
      [t, state, toDegrees, shortest, world] {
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
  Ref<SpriteRenderer> r(&target);
  return To<Color>(
      r, [r] { return r ? r->GetColor() : Color::White(); },
      [r](Color c) {
        if (r) r->SetColor(c);
      },
      to, duration);
}

TweenerPtr<float> Tweens::Fade(SpriteRenderer& target, float toAlpha, float duration) {
  Ref<SpriteRenderer> r(&target);
  return To<float>(
      r, [r] { return r ? r->GetColor().a : 1.0f; },
      [r](float a) {
        if (r) r->SetColor(r->GetColor().WithAlpha(a));
      },
      toAlpha, duration);
}

TweenerPtr<float> Tweens::Value(float from, float to, float duration,
                                std::function<void(float)> setter) {
  auto tween = std::make_shared<Tweener<float>>(nullptr, std::move(setter), to, duration, nullptr);
  tween->From(from);
  TweenRunner::Current().Add(tween);
  return tween;
}

}  // namespace eng
