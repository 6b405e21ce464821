#pragma once

namespace eng {

class ManualClock;

// Source of unscaled seconds for the frame loop.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Seconds() const = 0;
  // This clock when it moves only when told to, else null.
  virtual ManualClock* AsManual() { return nullptr; }
};

}  // namespace eng
