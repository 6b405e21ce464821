// Upright text drawn by the software renderer from its cached, ink-trimmed runs must give exactly
// the picture of the font engine's whole line box blended at the run's origin, and runs the
// renderer blends into a window itself exactly the pixels SDL's blit of them gives.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/sdl/SdlFonts.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/draw/Texture.h"
#include "support/sdl/SurfacePixels.h"
#include "support/sdl/WindowAndPlainSurface.h"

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

// A background of many different pixels, so that runs blend over every kind of colour.
std::shared_ptr<eng::Texture> Backdrop() {
  std::vector<std::uint8_t> px(std::size_t(kWidth) * kHeight * 4);
  Uint32 seed = 12345;
  for (std::size_t i = 0; i < px.size(); i += 4) {
    seed = seed * 1103515245u + 12345u;
    const int x = int(i / 4) % kWidth, y = int(i / 4) / kWidth;
    px[i] = std::uint8_t(x * 255 / kWidth);
    px[i + 1] = std::uint8_t(y * 255 / kHeight);
    px[i + 2] = std::uint8_t(seed >> 24);
    px[i + 3] = 255;
  }
  return eng::Texture::CreateFromPixels(kWidth, kHeight, std::move(px), "Backdrop");
}

eng::DrawText Run(std::string text, float size, eng::Color color, eng::Vector2 origin,
                  bool bold = false) {
  eng::DrawText t;
  t.text = std::move(text);
  t.fontSize = size;
  t.bold = bold;
  t.color = color;
  t.origin = origin;
  t.axisX = {1, 0};
  t.axisY = {0, 1};
  return t;
}

eng::DrawList BlendScene(eng::DrawTextureId backdrop) {
  eng::DrawList list;
  auto& c = list.batches.emplace_back().commands;
  eng::DrawQuad q;
  const eng::Vector2 corners[4] = {{0, 0}, {0, kHeight}, {kWidth, kHeight}, {kWidth, 0}};
  const eng::Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    q.corners[i] = corners[i];
    q.uv[i] = uv[i];
  }
  q.color = {1, 1, 1, 1};
  q.texture = backdrop;
  c.push_back(q);
  // Colours at the ends of each channel and between, runs over runs.
  c.push_back(Run("物品背包 Lv.3", 30, {1, 1, 1, 1}, {5, 195}));
  c.push_back(Run("物品背包 Lv.3", 30, {0, 0, 0, 1}, {9, 191}, true));
  c.push_back(Run("gÅ 出发远征 12%", 22, {0.9f, 0.35f, 0.05f, 1}, {3, 150}));
  c.push_back(Run("gÅ 出发远征 12%", 17, {0.2f, 0.6f, 1, 1}, {6.4f, 147.6f}));
  c.push_back(Run("队伍", 64, {0.5f, 0.5f, 0.5f, 1}, {200, 160}, true));
  // Faded runs go through SDL's modulating blit.
  c.push_back(Run("背包", 40, {1, 0, 0, 0.5f}, {150, 120}));
  c.push_back(Run("背包", 40, {0, 1, 0, 0.02f}, {160, 110}));
  // Over every edge of the output.
  c.push_back(Run("物品背包物品", 36, {1, 1, 0, 1}, {-20, 215}));
  c.push_back(Run("物品背包物品", 36, {0, 1, 1, 1}, {230, 20}));
  // Clips cutting through glyphs, nested, and one that leaves nothing.
  c.push_back(eng::DrawPushClip{eng::Rect{20.5f, 40, 130, 45.5f}});
  c.push_back(Run("角色技能装备", 40, {1, 0.8f, 0.9f, 1}, {0, 100}));
  c.push_back(eng::DrawPushClip{eng::Rect{60, 0, 35, 200}});
  c.push_back(Run("角色技能装备", 40, {0.1f, 0.1f, 0.4f, 1}, {10, 90}, true));
  c.push_back(eng::DrawPushClip{eng::Rect{300, 300, 5, 5}});
  c.push_back(Run("角色", 40, {1, 1, 1, 1}, {60, 90}));
  c.push_back(eng::DrawPopClip{});
  c.push_back(eng::DrawPopClip{});
  c.push_back(eng::DrawPopClip{});
  // A turned run is drawn by SDL from a texture made of the kept coverage.
  eng::DrawText turned = Run("物品 Lv.3", 24, {1, 1, 1, 1}, {180, 90});
  turned.axisX = {0.8f, 0.6f};
  turned.axisY = {-0.6f, 0.8f};
  c.push_back(turned);
  return list;
}

void DrawBlendScene(SDL_Renderer* sdl, eng::SdlFonts& fonts, std::uint64_t* direct) {
  const auto backdrop = Backdrop();
  eng::SdlRenderer renderer(sdl, fonts);
  const eng::DrawList list = BlendScene(backdrop->GetId());
  // The second frame draws every run from the cache.
  for (int frame = 0; frame < 2; ++frame) {
    renderer.Begin(eng::Color{0.1f, 0.15f, 0.2f, 1});
    renderer.DrawScreen(list);
    renderer.End();
    SDL_RenderFlush(sdl);
  }
  if (direct) *direct = renderer.DirectTexts();
}

TEST(SdlRendererText, RunsBlendedIntoTheWindowGiveThePixelsOfSdlsBlit) {
  eng::SdlFonts fonts;
  if (!fonts.Available()) GTEST_SKIP() << "no CJK font here";
  sdltest::WindowAndPlainSurface rig;
  ASSERT_NO_FATAL_FAILURE(rig.OpenWindow(kWidth, kHeight, "text"));
  std::uint64_t direct = 0;
  DrawBlendScene(rig.OnWindow(), fonts, &direct);
  // SDL blits every run: a software renderer on a plain surface of the window's format.
  ASSERT_NO_FATAL_FAILURE(rig.OpenPlainSurface());
  const std::vector<Uint32> drawn = PixelsOf(rig.WindowSurface());
  EXPECT_GT(direct, 0u) << "every run went through SDL";

  DrawBlendScene(rig.OnSurface(), fonts, nullptr);
  const std::vector<Uint32> want = PixelsOf(rig.PlainSurface());

  int differing = 0;
  for (size_t i = 0; i < want.size(); ++i) differing += drawn[i] != want[i];
  EXPECT_EQ(differing, 0);
}

// A list drawn again finds each run's rendering by the run's place in the frame. Whatever
// changes at a place between two frames (text, size, scale, style, colour, fade, position, runs
// before it, or a rendering dropped from the cache meanwhile), the second frame must be exactly
// what a new renderer draws for it.
eng::DrawText Placed(std::string text, eng::Vector2 origin) {
  return Run(std::move(text), 20, {1, 1, 1, 1}, origin);
}

std::vector<Uint32> Drawn(eng::SdlFonts& fonts, const std::vector<eng::DrawList>& frames) {
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  std::vector<Uint32> out;
  if (sdl) {
    eng::SdlRenderer renderer(sdl, fonts);
    for (const eng::DrawList& list : frames) {
      renderer.Begin(eng::Color{0.1f, 0.15f, 0.2f, 1});
      renderer.DrawScreen(list);
      renderer.End();
      SDL_RenderFlush(sdl);
    }
    out = PixelsOf(target);
    SDL_DestroyRenderer(sdl);
  }
  SDL_FreeSurface(target);
  return out;
}

TEST(SdlRendererText, RunsFoundByTheirPlaceFollowEveryChange) {
  eng::SdlFonts fonts;
  if (!fonts.Available()) GTEST_SKIP() << "no CJK font here";
  auto listOf = [](std::vector<eng::DrawText> runs) {
    eng::DrawList list;
    auto& commands = list.batches.emplace_back().commands;
    for (auto& t : runs) commands.push_back(std::move(t));
    return list;
  };
  const std::vector<eng::DrawText> base = {Placed("物品 12", {10, 180}), Placed("Lv.3", {10, 140}),
                                           Placed("背包", {10, 100})};
  struct Case {
    const char* name;
    std::function<void(std::vector<eng::DrawText>&)> change;
  };
  const Case cases[] = {
      {"text", [](auto& r) { r[1].text = "Lv.4"; }},
      {"font size", [](auto& r) { r[1].fontSize = 28; }},
      {"pixel scale", [](auto& r) { r[1].pixelScale = 1.5f; }},
      {"bold", [](auto& r) { r[1].bold = true; }},
      {"colour",
       [](auto& r) {
         r[1].color = {1, 0.6f, 0.1f, 1};
       }},
      {"fade", [](auto& r) { r[1].color.a = 0.5f; }},
      {"position",
       [](auto& r) {
         r[1].origin = {60, 120};
       }},
      {"a run before it drops out", [](auto& r) { r.erase(r.begin()); }},
      {"a run before it is added",
       [](auto& r) {
         r.insert(r.begin(), Placed("新", {200, 60}));
       }},
      {"runs swap places", [](auto& r) { std::swap(r[0].text, r[2].text); }},
  };
  for (const Case& c : cases) {
    std::vector<eng::DrawText> changed = base;
    c.change(changed);
    const auto want = Drawn(fonts, {listOf(changed)});
    ASSERT_FALSE(want.empty()) << c.name;
    EXPECT_NE(Drawn(fonts, {listOf(base)}), want) << c.name << " changed nothing";
    EXPECT_EQ(Drawn(fonts, {listOf(base), listOf(changed)}), want) << c.name;
  }

  // Renderings unused for long enough are dropped while many others come and go at the first
  // two places; the run at the third place, drawn again afterwards, is rendered anew.
  std::vector<eng::DrawList> frames = {listOf(base)};
  for (int frame = 0; frame < 140; ++frame) {
    std::vector<eng::DrawText> others;
    for (int i = 0; i < 2; ++i)
      others.push_back(Placed("物品 " + std::to_string(frame * 2 + i), {10, 180 - 40.0f * i}));
    frames.push_back(listOf(others));
  }
  frames.push_back(listOf(base));
  EXPECT_EQ(Drawn(fonts, frames), Drawn(fonts, {listOf(base)})) << "after the cache was trimmed";
}

}  // namespace
