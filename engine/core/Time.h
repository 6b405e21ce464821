#pragma once

#include <cstdint>

namespace eng {

// Frame time of the running engine. Scaled delta = min(unscaled delta, 1/3 s) x time scale, and
// the time scale is always 1. FrameCount is 0 before the first frame and 1 during it.
// The getters are inline: every Update and routine step reads them.
class Time {
 public:
  static constexpr float kMaxDeltaTime = 1.f / 3.f;

  static float DeltaTime() { return deltaF_; }
  static float UnscaledDeltaTime() { return unscaledDeltaF_; }
  // Scaled seconds since the engine started.
  static float Now() { return static_cast<float>(now_); }
  static float UnscaledTime() { return static_cast<float>(unscaledNow_); }
  static int FrameCount() { return frame_; }
  static float TimeScale() { return 1.f; }

  // Full-precision forms for schedulers.
  static double NowPrecise() { return now_; }
  static double UnscaledTimePrecise() { return unscaledNow_; }

 private:
  friend class Engine;
  static void Reset();
  static void BeginFrame(double unscaledDelta);

  // The float deltas are the doubles rounded once per frame.
  static inline float deltaF_ = 0.f;
  static inline float unscaledDeltaF_ = 0.f;
  static inline double now_ = 0.0;
  static inline double unscaledNow_ = 0.0;
  static inline int frame_ = 0;
};

}  // namespace eng
