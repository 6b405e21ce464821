// Layout and drawing of a full canvas (1,000 images and labels) at 1080 x 1920 with the SDL
// software renderer on the offscreen video driver. Reports the median frame time; labels that do
// not change must be drawn from the text texture cache (no new glyph rendering).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "tests/support/UiTestCanvas.h"

namespace {

struct DrawWorld {
  DrawWorld() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Log::SetQuiet(true);
    eng::SdlBackendOptions options;
    options.width = 1080;
    options.height = 1920;
    options.software = true;
    options.vsync = false;
    options.audio = false;
    options.maxFramesPerSecond = 0;
    auto b = std::make_unique<eng::SdlBackend>(options);
    backend = b.get();
    engine = std::make_unique<eng::Engine>(std::move(b));
    canvasObject = &uitest::BuildThousandElementCanvas(engine->GetScene());
    canvas = canvasObject->GetComponent<eng::Canvas>();
    for (int i = 0; i < 3; ++i) engine->RunFrame();  // fills the text cache
  }
  eng::SdlBackend* backend = nullptr;
  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* canvasObject = nullptr;
  eng::Canvas* canvas = nullptr;
};

void Report(benchmark::State& state, std::vector<double>& ms, std::uint64_t newTextRenders) {
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
  state.counters["new_text_renders"] = double(newTextRenders);
  if (newTextRenders != 0) state.SkipWithError("unchanged labels were rendered again");
}

// Times one frame per iteration; relayout marks the canvas dirty before each frame.
void RunFrames(benchmark::State& state, bool relayout) {
  DrawWorld world;
  if (!world.backend->IsOpen()) {
    state.SkipWithError("no offscreen window");
    return;
  }
  const auto rendersBefore = world.backend->TextRenders();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (relayout) world.canvas->MarkLayoutDirty();
    world.engine->RunFrame();
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1000.0);
  }
  Report(state, ms, world.backend->TextRenders() - rendersBefore);
}

// Full relayout plus drawing every frame.
void BM_CanvasLayoutAndDraw(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_CanvasLayoutAndDraw)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Drawing only: nothing changed since the last frame.
void BM_CanvasRedrawUnchanged(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_CanvasRedrawUnchanged)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
