// Layout and drawing of a full canvas of images and labels (1,000 and 5,000 elements) at
// 1080 x 1920 with the SDL software renderer on the offscreen video driver. Reports the median
// frame time. Each run checks that it measured what it says: the draw list holds two text runs
// per label, every label on screen left ink in the picture, and labels that do not change are
// drawn from the text texture cache (no new glyph rendering).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlPng.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "tests/support/TestDir.h"
#include "tests/support/UiTestCanvas.h"
#include "tests/support/sdl/SdlOffscreen.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

struct DrawWorld {
  explicit DrawWorld(int elements) {
    eng::Log::SetQuiet(true);
    auto b = sdltest::MakeOffscreenBackend(kWidth, kHeight);
    backend = b.get();
    engine = std::make_unique<eng::Engine>(std::move(b));
    canvasObject = &uitest::BuildElementCanvas(engine->GetScene(), elements);
    canvas = canvasObject->GetComponent<eng::Canvas>();
    labels = canvasObject->GetComponentsInChildren<eng::TextLabel>();
    highlight = canvasObject->GetComponentsInChildren<eng::Image>().front();
    for (int i = 0; i < 3; ++i) engine->RunFrame();  // fills the text cache
  }
  eng::SdlBackend* backend = nullptr;
  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* canvasObject = nullptr;
  eng::Canvas* canvas = nullptr;
  std::vector<eng::TextLabel*> labels;
  eng::Image* highlight = nullptr;
};

std::size_t TextCommands(const eng::DrawList& list) {
  std::size_t n = 0;
  for (const auto& batch : list.batches)
    for (const auto& command : batch.commands)
      if (std::holds_alternative<eng::DrawText>(command)) ++n;
  return n;
}

// Labels wholly on screen, and how many of them have text pixels (a bright channel on the dark
// cell colour) inside their box in a picture of the next frame.
struct Ink {
  int onScreen = 0;
  int inked = 0;
  bool captured = false;
};

Ink CheckInk(DrawWorld& world) {
  Ink ink;
  const TestDir folder("bench-ui-draw");
  const std::string path = folder / "frame.png";
  world.backend->RequestScreenshot(path);
  world.engine->RunFrame();
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  ink.captured = world.backend->LastScreenshotOk() && eng::SdlPng::Read(path, w, h, rgba);
  if (!ink.captured) return ink;
  for (const eng::TextLabel* label : world.labels) {
    const auto corners = label->GetRectTransform()->GetWorldCorners();
    const int x0 = int(corners[0].x), x1 = int(corners[2].x);
    const int y0 = h - int(corners[2].y), y1 = h - int(corners[0].y);  // rows run top-down
    if (x0 < 0 || y0 < 0 || x1 > w || y1 > h) continue;
    ++ink.onScreen;
    int bright = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
        if (std::max({p[0], p[1], p[2]}) > 160) ++bright;
      }
    if (bright >= 20) ++ink.inked;
  }
  return ink;
}

// Times one frame per iteration. With `relayout` the canvas is marked dirty and one cell changes
// colour before each frame, so the whole picture is laid out and drawn again; without it nothing
// changes and the frame on screen may be kept.
void RunFrames(benchmark::State& state, bool relayout) {
  DrawWorld world(int(state.range(0)));
  if (!world.backend->IsOpen()) {
    state.SkipWithError("no offscreen window");
    return;
  }
  const auto rendersBefore = world.backend->TextRenders();
  const auto keptBefore = world.backend->FramesKept();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (relayout) {
      world.canvas->MarkLayoutDirty();
      const bool lit = ms.size() % 2 == 0;
      world.highlight->SetColor(lit ? eng::Color{0.3f, 0.5f, 0.7f, 1}
                                    : eng::Color{0.2f, 0.3f, 0.4f, 1});
    }
    world.engine->RunFrame();
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1000.0);
  }
  const auto newRenders = world.backend->TextRenders() - rendersBefore;
  const auto kept = world.backend->FramesKept() - keptBefore;
  const std::size_t textCommands = TextCommands(world.backend->LastDrawList());
  const Ink ink = CheckInk(world);

  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
  state.counters["new_text_renders"] = double(newRenders);
  state.counters["frames_kept"] = double(kept);
  state.counters["text_commands"] = double(textCommands);
  state.counters["labels_on_screen"] = ink.onScreen;
  state.counters["labels_inked"] = ink.inked;
  if (newRenders != 0) {
    state.SkipWithError("unchanged labels were rendered again");
  } else if (relayout && kept != 0) {
    state.SkipWithError("a changed frame was not drawn");
  } else if (textCommands != 2 * world.labels.size()) {
    state.SkipWithError("the draw list does not hold two text runs per label");
  } else if (!ink.captured) {
    state.SkipWithError("no picture of the frame");
  } else if (ink.onScreen == 0 || ink.inked != ink.onScreen) {
    state.SkipWithError("a label on screen drew no text pixels");
  }
}

void ElementCounts(benchmark::internal::Benchmark* b) {
  b->ArgName("elements")->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
  b->MinTime(1.0);
}

// Full relayout plus drawing every frame.
void BM_CanvasLayoutAndDraw(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_CanvasLayoutAndDraw)->Apply(ElementCounts);

// Drawing only: nothing changed since the last frame.
void BM_CanvasRedrawUnchanged(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_CanvasRedrawUnchanged)->Apply(ElementCounts);

}  // namespace
