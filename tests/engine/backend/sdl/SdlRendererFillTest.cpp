// On a window's software renderer, opaque fills and the clear write the window surface directly,
// and the clear fills only what no opaque fill will cover. The picture must be exactly what SDL's
// own fills and full clear give for the same draw list, over whatever the last frame left: clips,
// edges off the output, translucent fills, text drawn before and after a fill that covers it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/backend/sdl/SdlFonts.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "support/sdl/SurfacePixels.h"
#include "support/sdl/WindowAndPlainSurface.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

std::vector<Uint32> RgbOf(SDL_Surface* s) {
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  std::vector<Uint32> out = sdltest::PixelsOf(argb);
  SDL_FreeSurface(argb);
  for (Uint32& p : out) p &= 0x00FFFFFFu;  // a window surface has no alpha
  return out;
}

// A plain quad (no texture) from (x0, y0) to (x1, y1), y up from the bottom of the output.
eng::DrawQuad Fill(float x0, float y0, float x1, float y1, eng::Color color) {
  eng::DrawQuad q;
  q.corners[0] = {x0, y0};
  q.corners[1] = {x0, y1};
  q.corners[2] = {x1, y1};
  q.corners[3] = {x1, y0};
  q.uv[0] = {0, 0};
  q.uv[1] = {0, 1};
  q.uv[2] = {1, 1};
  q.uv[3] = {1, 0};
  q.color = color;
  return q;
}

eng::DrawText Run(const char* text, eng::Vector2 origin, eng::Color color) {
  eng::DrawText t;
  t.text = text;
  t.fontSize = 24;
  t.color = color;
  t.origin = origin;
  t.axisX = {1, 0};
  t.axisY = {0, 1};
  return t;
}

eng::DrawList Scene() {
  eng::DrawList list;
  auto& c = list.batches.emplace_back().commands;
  const eng::Color white{1, 1, 1, 1}, red{0.9f, 0.1f, 0.1f, 1}, blue{0.1f, 0.2f, 0.8f, 1};
  c.push_back(Run("旧", {12, 98}, white));  // covered by the next fill
  c.push_back(Fill(10, 10, 150, 100, red));
  c.push_back(Run("物品 Lv.3", {20, 90}, white));                 // over the fill
  c.push_back(Fill(30, 40, 90.4f, 70.6f, blue));                  // over part of the text
  c.push_back(Fill(60, 20, 200, 80, eng::Color{0, 1, 0, 0.5f}));  // blended
  c.push_back(Fill(-40, -30, 40, 30, white));                     // off the bottom left
  c.push_back(Fill(280, 150, 400, 260, blue));                    // off the top right
  c.push_back(eng::DrawPushClip{eng::Rect{160, 20, 100, 60}});
  c.push_back(Fill(140, 0, 300, 120, red));  // cut by the clip
  c.push_back(Run("背包", {150, 70}, white));
  c.push_back(eng::DrawPushClip{eng::Rect{400, 400, 10, 10}});  // clips everything
  c.push_back(Fill(0, 0, 320, 200, white));
  c.push_back(eng::DrawPopClip{});
  c.push_back(eng::DrawPopClip{});
  c.push_back(Fill(200, 100, 240, 140, eng::Color{1, 0.5f, 0, 1}));
  return list;
}

// What the frame before leaves where the scene's clear is skipped.
eng::DrawList Leftovers() {
  eng::DrawList list;
  auto& c = list.batches.emplace_back().commands;
  c.push_back(Fill(0, 0, kWidth, kHeight, eng::Color{1, 1, 0.5f, 1}));
  for (int y = 20; y < kHeight; y += 30)
    c.push_back(Run("物品物品物品物品物品", {0, float(y)}, {0, 0, 0, 1}));
  return list;
}

constexpr eng::Color kClear{0.1f, 0.15f, 0.2f, 1};

// Cells with gaps in rows, as a list of items draws: the clear between them lands band by band
// as the drawing reaches it. Draws land first in a band the clear has not reached (a text in the
// band below the cells, with `textFirst`; an opaque fill that is no cover), reach back above rows
// already drawn, cross gaps and go off the output; a turned quad is drawn by SDL.
eng::DrawList Bands(bool textFirst) {
  eng::DrawList list;
  auto& c = list.batches.emplace_back().commands;
  const eng::Color cell{0.2f, 0.3f, 0.4f, 1}, gold{0.95f, 0.75f, 0.25f, 1}, white{1, 1, 1, 1};
  if (textFirst) c.push_back(Run("底", {280, 40}, white));
  for (int row = 0; row < 3; ++row) {
    const float top = float(kHeight - row * 48);
    if (row == 2) {
      // Opaque but clipped, so no cover: it starts on the band's first row, over two gaps.
      c.push_back(eng::DrawPushClip{eng::Rect{40, 0, 200, top}});
      c.push_back(Fill(50, top - 16, 140, top, gold));
      c.push_back(eng::DrawPopClip{});
    }
    for (int col = 0; col < 5; ++col) {
      const float x = float(col) * 64;
      c.push_back(Fill(x, top - 44, x + 60, top, cell));
      c.push_back(Run(col == 2 ? "物品" : "Lv.3", {x + 4, top - 8}, col == 3 ? gold : white));
    }
  }
  c.push_back(Run("跨过", {50, float(kHeight) - 2}, white));  // back up, over a gap
  c.push_back(eng::DrawPushClip{eng::Rect{30, 0, 200, 30}});
  c.push_back(Fill(0, 2, 320, 6, gold));  // the bottom band, cut by the clip
  c.push_back(eng::DrawPopClip{});
  c.push_back(Fill(56, 150, 72, 210, eng::Color{1, 0, 0, 0.5f}));  // blended, through SDL
  eng::DrawQuad turned = Fill(0, 0, 0, 0, gold);
  turned.corners[0] = {100, 30};
  turned.corners[1] = {130, 80};
  turned.corners[2] = {160, 30};
  turned.corners[3] = {130, -20};
  c.push_back(turned);
  return list;
}

// A frame: world commands (drawn first) and the screen's list.
struct Frame {
  Frame(eng::DrawList screen) : screen(std::move(screen)) {}  // NOLINT: a list is a frame
  Frame(std::vector<eng::WorldCommand> world, eng::DrawList screen)
      : world(std::move(world)), screen(std::move(screen)) {}
  std::vector<eng::WorldCommand> world;
  eng::DrawList screen;
};

// `wiped`: the whole surface is cleared before each frame, as if every frame were drawn fresh.
void DrawFrames(SDL_Renderer* sdl, eng::SdlFonts& fonts, SDL_Surface* wiped,
                const std::vector<Frame>& frames, std::uint64_t* direct) {
  eng::SdlRenderer renderer(sdl, fonts);
  for (const Frame& frame : frames) {
    if (wiped) {
      auto byte = [](float v) { return Uint8(std::lround(v * 255.0f)); };
      SDL_FillRect(wiped, nullptr,
                   SDL_MapRGB(wiped->format, byte(kClear.r), byte(kClear.g), byte(kClear.b)));
    }
    renderer.Begin(kClear);
    if (!frame.world.empty()) renderer.DrawWorld(frame.world);
    renderer.DrawScreen(frame.screen);
    renderer.End();
    SDL_RenderFlush(sdl);
  }
  if (direct) *direct = renderer.DirectFills();
}

void ExpectDirectDrawsWhatSdlDraws(const std::vector<Frame>& frames) {
  sdltest::WindowAndPlainSurface rig;
  ASSERT_NO_FATAL_FAILURE(rig.OpenWindow(kWidth, kHeight, "fill"));
  eng::SdlFonts fonts;
  std::uint64_t direct = 0;
  DrawFrames(rig.OnWindow(), fonts, nullptr, frames, &direct);
  // SDL's own fills over a fresh picture: a software renderer on a plain surface (no window).
  ASSERT_NO_FATAL_FAILURE(rig.OpenPlainSurface());
  const std::vector<Uint32> drawn = RgbOf(rig.WindowSurface());
  EXPECT_GT(direct, 0u) << "the window's fills went through SDL";

  DrawFrames(rig.OnSurface(), fonts, rig.PlainSurface(), frames, nullptr);
  const std::vector<Uint32> want = RgbOf(rig.PlainSurface());

  int differing = 0;
  for (size_t i = 0; i < want.size(); ++i) differing += drawn[i] != want[i];
  EXPECT_EQ(differing, 0);
  int distinct = 0;
  for (size_t i = 1; i < want.size(); ++i) distinct += want[i] != want[i - 1];
  EXPECT_GT(distinct, 100) << "the scene drew next to nothing";
}

TEST(SdlRendererFill, DirectFillsDrawWhatSdlFillsDraw) {
  // The scene is drawn a second time from the text cache, over another picture.
  ExpectDirectDrawsWhatSdlDraws({Scene(), Leftovers(), Scene()});
}

TEST(SdlRendererFill, ClearBetweenCellsLandsBeforeWhatIsDrawnOverIt) {
  ExpectDirectDrawsWhatSdlDraws({Bands(false), Leftovers(), Bands(false)});
  ExpectDirectDrawsWhatSdlDraws({Leftovers(), Bands(true)});
  // The world is drawn first, with a plan of its own (an opaque fill in it is a cover, and it
  // draws in the top band only); the screen is drawn over it.
  std::vector<eng::WorldCommand> world = {
      eng::WorldQuad{Fill(200, 150, 300, 190, eng::Color{0.3f, 0.8f, 0.3f, 1})}};
  ExpectDirectDrawsWhatSdlDraws({Leftovers(), Frame(world, Bands(false))});
  ExpectDirectDrawsWhatSdlDraws({Leftovers(), Frame(world, Leftovers())});
}

}  // namespace
