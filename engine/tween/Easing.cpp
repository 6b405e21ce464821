/*
 * Turns linear progress into eased progress and gives each curve a printable name. Evaluate clamps
 * its input once and then dispatches; most out curves are an in curve turned around as 1 - in(1 -
 * t), and most in-out curves are built by InOut from the in curve alone. Bounce goes the other
 * way, with the out form as the base and the in form as its mirror. Nothing here keeps state, so a
 * result depends only on the arguments.
 */
#include "engine/tween/Easing.h"

#include <cmath>

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979323846f;

float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The bare formula gives 2^-10, about 0.001, at t = 0, so the start is pinned to exactly 0;
// OutExpo pins its end for the same reason.
float InExpo(float t) { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f); }
float OutExpo(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }

// A sine with a period of 0.3 in t under an exponential envelope that grows towards the end. The
// ends are returned directly because the formula leaves about -0.0005 at t = 0.
float InElastic(float t) {
  if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
  constexpr float c = 2.0f * kPi / 3.0f;
  return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c);
}

// Here the envelope decays, so the swing is largest early and settles around 1. Without the end
// check t = 1 would give about 1.0005.
float OutElastic(float t) {
  if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
  constexpr float c = 2.0f * kPi / 3.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c) + 1.0f;
}

// Builds in-out from an in curve: the first half runs the curve, the second its mirror.
template <class F>
float InOut(F in, float t) {
  // Both halves meet at 0.5 because in(1) is 1. With the quadratic curve, t = 0.25 gives in(0.5) *
  // 0.5 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
  return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

}  // namespace

float Easing::Evaluate(Ease ease, float t) {
  if (!(t > 0.0f)) t = 0.0f;  // also catches NaN
  if (t > 1.0f) t = 1.0f;
  constexpr float s = kBackOvershoot;
  auto inQuad = [](float x) { return x * x; };
  auto inCubic = [](float x) { return x * x * x; };
  auto inQuart = [](float x) { return x * x * x * x; };
  auto inSine = [](float x) { return 1.0f - std::cos(x * kPi * 0.5f); };
  // Negative while x is below s / (s + 1), about 0.63, which is the pull backwards before the
  // move: x = 0.5 gives about -0.088. Callers must therefore accept results outside [0, 1].
  auto inBack = [](float x) { return x * x * ((s + 1.0f) * x - s); };
  auto inBounce = [](float x) { return 1.0f - OutBounce(1.0f - x); };
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return inQuad(t);
    case Ease::OutQuad:
      return 1.0f - inQuad(1.0f - t);
    case Ease::InOutQuad:
      return InOut(inQuad, t);
    case Ease::InCubic:
      return inCubic(t);
    case Ease::OutCubic:
      return 1.0f - inCubic(1.0f - t);
    case Ease::InOutCubic:
      return InOut(inCubic, t);
    case Ease::InQuart:
      return inQuart(t);
    case Ease::OutQuart:
      return 1.0f - inQuart(1.0f - t);
    case Ease::InOutQuart:
      return InOut(inQuart, t);
    case Ease::InSine:
      // The end value is returned directly so that it does not depend on the cosine of a rounded
      // pi.
      return t >= 1.0f ? 1.0f : inSine(t);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return t >= 1.0f ? 1.0f : -(std::cos(kPi * t) - 1.0f) * 0.5f;
    case Ease::InExpo:
      return InExpo(t);
    case Ease::OutExpo:
      return OutExpo(t);
    case Ease::InOutExpo:
      if (t <= 0.0f || t >= 1.0f) return t;
      return InOut(InExpo, t);
    case Ease::InBack:
      return inBack(t);
    case Ease::OutBack:
      return 1.0f - inBack(1.0f - t);
    case Ease::InOutBack:
      return InOut(inBack, t);
    case Ease::InElastic:
      return InElastic(t);
    case Ease::OutElastic:
      return OutElastic(t);
    case Ease::InOutElastic:
      return InOut(InElastic, t);
    case Ease::InBounce:
      return inBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOut(inBounce, t);
  }
  // Reached only by a value that is not a listed enumerator; it then behaves as Linear.
  return t;
}

// The views point at string literals, so they stay valid for the whole run. A new curve needs a
// case here as well as in Evaluate.
std::string_view Easing::Name(Ease ease) {
  switch (ease) {
    case Ease::Linear:
      return "Linear";
    case Ease::InQuad:
      return "InQuad";
    case Ease::OutQuad:
      return "OutQuad";
    case Ease::InOutQuad:
      return "InOutQuad";
    case Ease::InCubic:
      return "InCubic";
    case Ease::OutCubic:
      return "OutCubic";
    case Ease::InOutCubic:
      return "InOutCubic";
    case Ease::InQuart:
      return "InQuart";
    case Ease::OutQuart:
      return "OutQuart";
    case Ease::InOutQuart:
      return "InOutQuart";
    case Ease::InSine:
      return "InSine";
    case Ease::OutSine:
      return "OutSine";
    case Ease::InOutSine:
      return "InOutSine";
    case Ease::InExpo:
      return "InExpo";
    case Ease::OutExpo:
      return "OutExpo";
    case Ease::InOutExpo:
      return "InOutExpo";
    case Ease::InBack:
      return "InBack";
    case Ease::OutBack:
      return "OutBack";
    case Ease::InOutBack:
      return "InOutBack";
    case Ease::InElastic:
      return "InElastic";
    case Ease::OutElastic:
      return "OutElastic";
    case Ease::InOutElastic:
      return "InOutElastic";
    case Ease::InBounce:
      return "InBounce";
    case Ease::OutBounce:
      return "OutBounce";
    case Ease::InOutBounce:
      return "InOutBounce";
  }
  return "Unknown";
}

}  // namespace eng
