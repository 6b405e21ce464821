// Upright text drawn by the software renderer from its cached, ink-trimmed runs must give exactly
// the picture of the font engine's whole line box blended at the run's origin.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlFonts.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "support/sdl/SurfacePixels.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

using sdltest::PixelsOf;

TEST(SdlRendererText, TrimmedRunsDrawExactlyTheWholeLineBox) {
  eng::SdlFonts fonts;
  if (!fonts.Available()) GTEST_SKIP() << "no CJK font here";
  struct Case {
    const char* what;
    std::string text;
    float size;
    bool bold;
    eng::Color color;
    eng::Vector2 origin;  // y up from the bottom of the output
  };
  const Case cases[] = {
      {"ascenders and descenders", "gÅ物品 Lv.3", 24, false, {1, 0.8f, 0.2f, 1}, {10, 150}},
      {"spaces around the ink", "   物   ", 30, true, {0.2f, 1, 0.4f, 1}, {40, 120}},
      {"fractional origin", "物品 12", 14, false, {1, 1, 1, 1}, {20.5f, 60.25f}},
      {"faded", "背包", 40, false, {1, 0, 0, 0.5f}, {100, 190}},
      {"over the left and top edges", "物品背包", 40, false, {0, 0.5f, 1, 1}, {-15, 210}},
      {"over the right edge", "物品背包", 40, false, {1, 1, 1, 1}, {280, 90}},
      {"only spaces", "    ", 20, false, {1, 1, 1, 1}, {50, 50}},
  };
  const SDL_Color clear{30, 40, 50, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    {
      eng::SdlRenderer renderer(sdl, fonts);
      eng::DrawText t;
      t.text = c.text;
      t.fontSize = c.size;
      t.bold = c.bold;
      t.color = c.color;
      t.origin = c.origin;
      t.axisX = {1, 0};
      t.axisY = {0, 1};
      eng::DrawList list;
      list.batches.emplace_back().commands.push_back(t);
      // The second frame draws from the cache.
      for (int frame = 0; frame < 2; ++frame) {
        renderer.Begin(eng::Color{clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, 1});
        renderer.DrawScreen(list);
        renderer.End();
        SDL_RenderFlush(sdl);
      }
      EXPECT_EQ(renderer.TextRenders(), 1u);
    }
    const std::vector<Uint32> drawn = PixelsOf(target);

    SDL_Surface* expected =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(expected, nullptr, SDL_MapRGBA(expected->format, clear.r, clear.g, clear.b, 255));
    auto byte = [](float v) { return Uint8(std::lround(v * 255.0f)); };
    SDL_Surface* box =
        TTF_RenderUTF8_Blended(fonts.Get(int(std::lround(c.size)), c.bold), c.text.c_str(),
                               SDL_Color{byte(c.color.r), byte(c.color.g), byte(c.color.b), 255});
    ASSERT_NE(box, nullptr);
    SDL_SetSurfaceBlendMode(box, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(box, byte(c.color.a));
    SDL_Rect at{int(std::round(c.origin.x)), int(std::round(float(kHeight) - c.origin.y)), box->w,
                box->h};
    SDL_BlitSurface(box, nullptr, expected, &at);
    const std::vector<Uint32> want = PixelsOf(expected);

    int differing = 0;
    for (size_t i = 0; i < want.size(); ++i) differing += drawn[i] != want[i];
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(box);
    SDL_FreeSurface(expected);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
  }
}

}  // namespace
