// On the software renderer a whole picture drawn at one size frame after frame is scaled once and
// drawn from that copy: the picture must be the one the direct scaled draw gives. A size that
// changes every frame makes no copies.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/backend/sdl/SdlFonts.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/draw/Texture.h"
#include "support/sdl/SurfacePixels.h"

namespace {

constexpr int kSize = 120;

using sdltest::PixelsOf;

// 9 x 7 texels of changing colour and alpha.
std::shared_ptr<eng::Texture> Picture() {
  std::vector<std::uint8_t> px;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x)
      px.insert(px.end(), {std::uint8_t(28 * x), std::uint8_t(36 * y), std::uint8_t(200 - 20 * x),
                           std::uint8_t(255 - 30 * ((x + y) % 5))});
  return eng::Texture::CreateFromPixels(9, 7, std::move(px), "Scaled");
}

eng::DrawList At(const eng::Texture& texture, float x, float y, float w, float h) {
  eng::DrawQuad q;
  q.corners[0] = {x, y};
  q.corners[1] = {x, y + h};
  q.corners[2] = {x + w, y + h};
  q.corners[3] = {x + w, y};
  q.uv[0] = {0, 0};
  q.uv[1] = {0, 1};
  q.uv[2] = {1, 1};
  q.uv[3] = {1, 0};
  q.texture = texture.GetId();
  q.color = {1, 0.8f, 0.6f, 0.7f};
  eng::DrawList list;
  list.batches.emplace_back().commands.push_back(q);
  return list;
}

TEST(SdlRendererScale, APictureDrawnAtOneSizeIsScaledOnceToTheSamePixels) {
  auto texture = Picture();
  eng::SdlFonts fonts;
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(sdl, nullptr);
  eng::SdlRenderer renderer(sdl, fonts);
  auto frame = [&](const eng::DrawList& list) {
    renderer.Begin(eng::Color{0.1f, 0.2f, 0.3f, 1});
    renderer.DrawScreen(list);
    renderer.End();
    SDL_RenderFlush(sdl);
    return PixelsOf(target);
  };
  // Up and down, by whole and odd factors.
  const float sizes[][2] = {{63, 49}, {40, 77}, {8, 5}, {100, 100}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
    const eng::DrawList list = At(*texture, 10, 12, size[0], size[1]);
    const auto copiesBefore = renderer.ScaledCopyCount();
    const std::vector<Uint32> direct = frame(list);
    EXPECT_EQ(renderer.ScaledCopyCount(), copiesBefore) << "scaled on first sight";
    frame(list);
    const std::vector<Uint32> fromCopy = frame(list);
    EXPECT_EQ(renderer.ScaledCopyCount(), copiesBefore + 1);
    int differing = 0;
    for (size_t i = 0; i < direct.size(); ++i) differing += direct[i] != fromCopy[i];
    EXPECT_EQ(differing, 0);
  }
  // A tween: another size every frame.
  const auto copiesBefore = renderer.ScaledCopyCount();
  for (int f = 0; f < 12; ++f) frame(At(*texture, 10, 12, 30.0f + float(f), 30.0f + float(f)));
  EXPECT_EQ(renderer.ScaledCopyCount(), copiesBefore);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(target);
}

}  // namespace
