#pragma once

namespace eng {

// Source of unscaled seconds for the frame loop.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Seconds() const = 0;
};

}  // namespace eng
