#include "engine/core/Time.h"

#include <algorithm>

namespace eng {

namespace {
double g_delta = 0.0;
double g_unscaledDelta = 0.0;
double g_now = 0.0;
double g_unscaledNow = 0.0;
int g_frame = 0;
}  // namespace

float Time::DeltaTime() { return static_cast<float>(g_delta); }
float Time::UnscaledDeltaTime() { return static_cast<float>(g_unscaledDelta); }
float Time::Now() { return static_cast<float>(g_now); }
float Time::UnscaledTime() { return static_cast<float>(g_unscaledNow); }
int Time::FrameCount() { return g_frame; }
double Time::NowPrecise() { return g_now; }
double Time::UnscaledTimePrecise() { return g_unscaledNow; }

void Time::Reset() {
  g_delta = g_unscaledDelta = g_now = g_unscaledNow = 0.0;
  g_frame = 0;
}

void Time::BeginFrame(double unscaledDelta) {
  if (!(unscaledDelta > 0.0)) unscaledDelta = 0.0;
  g_unscaledDelta = unscaledDelta;
  g_delta = std::min(unscaledDelta, static_cast<double>(kMaxDeltaTime)) * TimeScale();
  g_now += g_delta;
  g_unscaledNow += unscaledDelta;
  ++g_frame;
}

}  // namespace eng
