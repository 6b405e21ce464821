// A picture drawn turned by a quarter, a half or three quarters on the software renderer must show
// its texels where the quad's corners put them, as an accelerated renderer shows them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/backend/sdl/SdlFonts.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/draw/Texture.h"

namespace {

constexpr int kSize = 200;

// 8 x 8 in four blocks, rows bottom-up: red bottom-left, green bottom-right, blue top-left, white
// top-right.
std::shared_ptr<eng::Texture> Blocks() {
  std::vector<std::uint8_t> px(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool right = x >= 4, top = y >= 4;
      std::array<std::uint8_t, 4> c = !top
                                          ? (right ? std::array<std::uint8_t, 4>{0, 255, 0, 255}
                                                   : std::array<std::uint8_t, 4>{255, 0, 0, 255})
                                          : (right ? std::array<std::uint8_t, 4>{255, 255, 255, 255}
                                                   : std::array<std::uint8_t, 4>{0, 0, 255, 255});
      for (int i = 0; i < 4; ++i) px[(size_t(y) * 8 + size_t(x)) * 4 + size_t(i)] = c[size_t(i)];
    }
  return eng::Texture::CreateFromPixels(8, 8, std::move(px), "Blocks");
}

TEST(SdlRendererTurn, QuarterTurnedPicturesShowTheirTexelsWhereTheCornersPutThem) {
  auto texture = Blocks();
  eng::SdlFonts fonts;
  // Corners of the unturned quad from (50, 50) to (150, 150), y up: bottom-left, top-left,
  // top-right, bottom-right; uv the same corners of the picture.
  const eng::Vector2 at[4] = {{50, 50}, {50, 150}, {150, 150}, {150, 50}};
  const eng::Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // Output pixels (y down) at the middle of the quad's bottom-left, top-left, top-right and
  // bottom-right quarters.
  const SDL_Point probe[4] = {{75, 125}, {75, 75}, {125, 75}, {125, 125}};
  const Uint32 red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;
  // The picture's corner colours in the order of uv: bottom-left red, top-left blue, top-right
  // white, bottom-right green.
  const Uint32 cornerColour[4] = {red, blue, white, green};
  for (int turn = 0; turn < 4; ++turn) {
    for (int form = 0; form < 3; ++form) {
      const bool mirrored = form == 1;
      const bool cornersTurned = form == 2;  // the corners listed from another one, uv in order
      SCOPED_TRACE(testing::Message() << "quarter turns " << turn << " form " << form);
      SDL_Surface* target =
          SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
      ASSERT_NE(sdl, nullptr);
      // Screen corner k shows picture corner (k + turn) % 4 (mirrored: read backwards).
      eng::DrawQuad q;
      int shown[4];
      for (int k = 0; k < 4; ++k) {
        shown[k] = mirrored ? (4 - k + turn) % 4 : (k + turn) % 4;
        q.corners[k] = at[k];
        q.uv[k] = uv[shown[k]];
      }
      if (cornersTurned) {
        for (int k = 0; k < 4; ++k) {
          q.corners[shown[k]] = at[k];
          q.uv[shown[k]] = uv[shown[k]];
        }
      }
      q.texture = texture->GetId();
      q.color = {1, 1, 1, 1};
      {
        eng::SdlRenderer renderer(sdl, fonts);
        eng::DrawList list;
        list.batches.emplace_back().commands.push_back(q);
        renderer.Begin(eng::Color{0, 0, 0, 1});
        renderer.DrawScreen(list);
        renderer.End();
        SDL_RenderFlush(sdl);
      }
      for (int k = 0; k < 4; ++k) {
        const SDL_Point p = probe[k];
        const Uint32 got =
            static_cast<const Uint32*>(target->pixels)[p.y * (target->pitch / 4) + p.x] & 0xFFFFFF;
        EXPECT_EQ(got, cornerColour[shown[k]]) << "screen corner " << k;
      }
      SDL_DestroyRenderer(sdl);
      SDL_FreeSurface(target);
    }
  }
}

}  // namespace
