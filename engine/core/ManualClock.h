#pragma once

#include "engine/core/Clock.h"

namespace eng {

// A clock that moves only when told to (headless runs, tests).
class ManualClock : public Clock {
 public:
  double Seconds() const override { return seconds_; }
  ManualClock* AsManual() override { return this; }
  // Negative or non-finite steps are ignored.
  void Advance(double seconds);

 private:
  double seconds_ = 0.0;
};

}  // namespace eng
