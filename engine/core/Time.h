#pragma once

#include <cstdint>

namespace eng {

// Frame time of the running engine. Scaled delta = min(unscaled delta, 1/3 s) x time scale, and
// the time scale is always 1. FrameCount is 0 before the first frame and 1 during it.
class Time {
 public:
  static constexpr float kMaxDeltaTime = 1.f / 3.f;

  static float DeltaTime();
  static float UnscaledDeltaTime();
  // Scaled seconds since the engine started.
  static float Now();
  static float UnscaledTime();
  static int FrameCount();
  static float TimeScale() { return 1.f; }

  // Full-precision forms for schedulers.
  static double NowPrecise();
  static double UnscaledTimePrecise();

 private:
  friend class Engine;
  static void Reset();
  static void BeginFrame(double unscaledDelta);
};

}  // namespace eng
