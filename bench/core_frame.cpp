// One headless frame of a scene with 5,000 updating components and 1,000 live routines (half
// waiting a frame at a time, half waiting a few seconds).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace {

class Spinner : public eng::Component {
 public:
  void Update() override { angle += eng::Time::DeltaTime(); }
  float angle = 0.f;
};

class Waiter : public eng::Component {
 public:
  explicit Waiter(float seconds) : seconds_(seconds) {}
  void Start() override { StartRoutine(Loop()); }
  // The loop has no exit, so the routine stays alive for the whole run and the number of live
  // routines does not drift. A wait of zero or less means one tick per frame.
  eng::Routine Loop() {
    for (;;) {
      if (seconds_ > 0.f) {
        co_await eng::WaitForSeconds{seconds_};
      } else {
        co_await eng::NextFrame{};
      }
      ++ticks;
    }
  }
  int ticks = 0;

 private:
  float seconds_;
};

void BM_CoreFrame(benchmark::State& state) {
  eng::Log::SetQuiet(true);
  eng::Engine engine(std::make_unique<eng::HeadlessBackend>());
  engine.GetScene().Build([](eng::Scene& scene) {
    for (int i = 0; i < 5000; ++i) {
      eng::GameObject& o = scene.CreateObject("spinner");
      o.AddComponent<Spinner>();
      // Only the first 1,000 objects get a waiter. Even i waits by frame; odd i has i % 4 equal to
      // 1 or 3, so i = 1 waits 3 seconds and i = 3 waits 5.
      if (i < 1000) o.AddComponent<Waiter>(i % 2 == 0 ? 0.f : 2.f + static_cast<float>(i % 4));
    }
  });
  // Untimed frames come first to keep start-up work, such as launching the routines, out of the
  // measurement.
  engine.StepFrames(3);
  for (auto _ : state) engine.Step(1.f / 60.f);
  state.counters["routines"] = engine.GetScene().Routines().ActiveCount();
  eng::Log::SetQuiet(false);
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
