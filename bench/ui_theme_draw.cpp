// A themed screen as the game builds it: 40 sliced panels, 60 colour emoji icons and 100 labels,
// built with the UI kit of the composition root on the SDL software renderer (offscreen, 1080 x
// 1920). Every frame relays the screen out and one panel changes tint, so the whole picture is
// laid out and drawn again. Reports the median frame time and checks that after the first frame
// no glyph and no icon is rendered again.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/IconCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Scene/GameRoot.h"
#include "game/UI/UIKit.h"

namespace {

// Build walks this list modulo 20 and the benchmark expects exactly 20 icon renders, so changing
// its length means changing both of those numbers.
constexpr const char* kGlyphs[] = {"🪖", "🔫",    "💊", "🎒",    "🛡️", "🧪", "🦺",
                                   "🔋",    "🩹", "📦", "🧱", "🔧",       "🎯",    "💎",
                                   "🪙", "📡",    "⚡", "🧲", "🔭",       "🥫"};

// The constructor builds the whole screen and draws it once, so a caller that reads the render
// counters afterwards starts from filled caches. The engine owns the backend, and the plain
// pointer beside it is valid only while the engine lives.
struct ThemedScreen {
  ThemedScreen() {
    // The final 0 keeps a driver that the environment already names. Both variables have to be in
    // place before the backend is constructed, since SDL picks its drivers when it starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Log::SetQuiet(true);
    auto b = std::make_unique<eng::SdlBackend>(eng::SdlBackendOptions::Offscreen(1080, 1920));
    // Taken before the move, because b is null once the engine owns the backend.
    backend = b.get();
    engine = std::make_unique<eng::Engine>(std::move(b));
    game::GameRootOptions rootOptions;
    rootOptions.audio = rootOptions.resources = rootOptions.roster = rootOptions.enemies = false;
    rootOptions.inventory = rootOptions.base = rootOptions.battle = false;
    rootOptions.battleGridOrigin = rootOptions.battleViews = false;
    // The glyph source comes from the backend, so the backend must exist before the root and its
    // kit are built.
    rootOptions.iconGlyphs = backend->IconGlyphs();
    const game::GameRoot root = game::GameRoot::Build(engine->GetScene(), rootOptions);
    kit = root.kit;
    canvas = root.canvas->GetComponent<eng::Canvas>();
    Build(*root.canvas->FindChild("Base"));
    engine->RunFrame();  // the first frame renders every glyph and icon once
  }

  void Build(eng::GameObject& layer) {
    const game::UITheme& t = kit->Theme();
    kit->Background(layer, "Background");
    eng::GameObject& grid = engine->GetScene().CreateUIObject("Cards", layer);
    game::UIKit::Stretch(grid, t.padding);
    auto& group = grid.AddComponent<eng::GridLayoutGroup>();
    group.SetCellSize({240, 170});
    group.SetSpacing({t.spacing, t.spacing});
    int labels = 0, icons = 0;
    for (int i = 0; i < 40; ++i) {
      eng::Image& card =
          kit->Panel(grid, "Card",
                     i % 3 == 0 ? game::UIKit::PanelStyle::Slot : game::UIKit::PanelStyle::Panel);
      panels.push_back(&card);
      eng::GameObject& c = card.GetGameObject();
      // Cards 0 to 19 get two icons and three labels, cards 20 to 39 one icon and two labels.
      const int iconCount = i < 20 ? 2 : 1;
      for (int k = 0; k < iconCount; ++k, ++icons) {
        // The running count, not the card number, picks the glyph: card 0 takes glyphs 0 and 1,
        // card 1 takes 2 and 3. Over 60 icons each glyph comes up three times at the same size, so
        // one render can serve all three.
        eng::Image& icon = kit->Icon(c, "Icon", kGlyphs[icons % 20], 72, "物");
        game::UIKit::PlaceTopLeft(icon.GetGameObject(), {16 + 80 * float(k), 12}, {72, 72});
      }
      const int labelCount = i < 20 ? 3 : 2;
      for (int k = 0; k < labelCount; ++k, ++labels) {
        const auto role = k == 0 ? game::UITheme::TextRole::Body : game::UITheme::TextRole::Small;
        eng::TextLabel& label = kit->Label(
            c, "Label", k == 0 ? "物品 " + std::to_string(i) : "数量 ×" + std::to_string(k + i),
            role);
        // Labels 1 and 2 get the same rectangle on the lower row, so the third label is aligned
        // right to keep the two texts apart.
        if (k == 2) label.SetAlignment(eng::TextAnchor::UpperRight);
        // The width 208 is the 240 cell less a margin of 16 on both sides. The lower row ends at
        // 128 + 36 = 164, inside the cell height of 170.
        game::UIKit::PlaceTopLeft(label.GetGameObject(), {16, k == 0 ? 88.f : 128.f},
                                  {208, k == 0 ? 44.f : 36.f});
      }
    }
    // Inside the loop, locals of the same names hide these members, so the totals are gathered in
    // icons and labels and stored here: 20 x 2 + 20 x 1 = 60 icons and 20 x 3 + 20 x 2 = 100
    // labels.
    iconCount = icons;
    labelCount = labels;
  }

  eng::SdlBackend* backend = nullptr;
  std::unique_ptr<eng::Engine> engine;
  game::UIKit* kit = nullptr;
  eng::Canvas* canvas = nullptr;
  std::vector<eng::Image*> panels;
  int iconCount = 0;
  int labelCount = 0;
};

void BM_ThemedScreenLayoutAndDraw(benchmark::State& state) {
  ThemedScreen screen;
  if (!screen.backend->IsOpen()) {
    state.SkipWithError("no offscreen window");
    return;
  }
  eng::IconCache& icons = screen.kit->Icons();
  // These baselines follow the constructor's warm-up frame, so the differences taken later cover
  // the timed frames only.
  const auto textBefore = screen.backend->TextRenders();
  const auto iconsBefore = icons.RenderCount();
  const auto keptBefore = screen.backend->FramesKept();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    screen.canvas->MarkLayoutDirty();
    // The number of stored samples gives the frame's parity: frames 0, 2, 4 are tinted and 1, 3, 5
    // white, so each timed frame differs from the one before it.
    const bool lit = ms.size() % 2 == 0;
    screen.panels.front()->SetColor(lit ? eng::Color{0.9f, 0.9f, 1, 1} : eng::Color::White());
    screen.engine->RunFrame();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1000.0);
  }
  // Sorting waits until the loop is over. With an even count the upper middle value is reported:
  // of four samples, the third smallest.
  std::sort(ms.begin(), ms.end());
  const auto newText = screen.backend->TextRenders() - textBefore;
  const auto newIcons = icons.RenderCount() - iconsBefore;
  const auto kept = screen.backend->FramesKept() - keptBefore;
  state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
  state.counters["new_text_renders"] = double(newText);
  state.counters["new_icon_renders"] = double(newIcons);
  state.counters["icons"] = screen.iconCount;
  state.counters["labels"] = screen.labelCount;
  state.counters["panels"] = double(screen.panels.size());
  // An error set here marks the run as failed, so a time measured under the wrong conditions is
  // not taken for a result.
  if (newText != 0 || newIcons != 0) {
    state.SkipWithError("a later frame rendered a glyph or an icon again");
  } else if (kept != 0) {
    state.SkipWithError("a changed frame was not drawn");
  } else if (icons.RenderCount() != 20) {
    state.SkipWithError("the icons were not drawn from the colour emoji font");
  }
}
// Manual time makes the library use the seconds passed to SetIterationTime, and at least one
// second of them is gathered.
BENCHMARK(BM_ThemedScreenLayoutAndDraw)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
