#include <benchmark/benchmark.h>

#include <memory>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/support/UiTestCanvas.h"

namespace {

// Full layout pass (sizes bottom-up, rectangles top-down, both axes) over rows of cells, each an
// image with a label (1,000 and 5,000 elements), on a 1080 x 1920 headless screen. Label
// measurements stay cached, as they do between frames when no text changes.
void BM_UiLayoutPass(benchmark::State& state) {
  eng::Log::SetQuiet(true);
  eng::Engine engine(std::make_unique<eng::HeadlessBackend>(1080, 1920));
  eng::GameObject& canvas = uitest::BuildElementCanvas(engine.GetScene(), int(state.range(0)));
  engine.Step(1.f / 60.f);
  auto& root = *canvas.GetTransformAs<eng::RectTransform>();
  for (auto _ : state) {
    eng::LayoutRebuilder::ForceRebuildLayoutImmediate(root);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_UiLayoutPass)
    ->ArgName("elements")
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);

// Turning the same canvas into draw commands (what a drawing backend asks for each frame).
void BM_UiBuildDrawList(benchmark::State& state) {
  eng::Log::SetQuiet(true);
  eng::Engine engine(std::make_unique<eng::HeadlessBackend>(1080, 1920));
  uitest::BuildElementCanvas(engine.GetScene(), int(state.range(0)));
  engine.Step(1.f / 60.f);
  eng::DrawList list;
  auto& ui = engine.GetModule<eng::UISystem>();
  for (auto _ : state) {
    ui.BuildDrawList(list);
    benchmark::DoNotOptimize(list.batches.data());
  }
  state.counters["commands"] = static_cast<double>(list.CommandCount());
}
BENCHMARK(BM_UiBuildDrawList)
    ->ArgName("elements")
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
