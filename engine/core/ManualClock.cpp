/*
 * Adds accepted steps to the clock's time, which never runs backwards.
 */
#include "engine/core/ManualClock.h"

#include <cmath>

namespace eng {

void ManualClock::Advance(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0) return;
  seconds_ += seconds;
}

}  // namespace eng
