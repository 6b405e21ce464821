/*
 * Advances one static frame clock per BeginFrame call, summing time in double and publishing the
 * deltas as floats.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace eng {

void Time::Reset() {
  deltaF_ = unscaledDeltaF_ = 0.f;
  now_ = unscaledNow_ = 0.0;
  frame_ = 0;
}

void Time::BeginFrame(double unscaledDelta) {
  // The negated test catches NaN as well as negatives.
  if (!(unscaledDelta > 0.0)) unscaledDelta = 0.0;
  const double delta = std::min(unscaledDelta, static_cast<double>(kMaxDeltaTime)) * TimeScale();
  unscaledDeltaF_ = static_cast<float>(unscaledDelta);
  deltaF_ = static_cast<float>(delta);
  now_ += delta;
  unscaledNow_ += unscaledDelta;
  ++frame_;
}

}  // namespace eng
