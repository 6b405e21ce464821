#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "engine/draw/Texture.h"
#include "engine/render/RoundedRectSprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "support/EngineFixture.h"
#include "support/UiTestCanvas.h"

namespace {

using eng::Vector2;

std::vector<eng::DrawQuad> Quads(const eng::DrawList& list) {
  std::vector<eng::DrawQuad> out;
  for (const auto& batch : list.batches)
    for (const auto& command : batch.commands)
      if (const auto* q = std::get_if<eng::DrawQuad>(&command)) out.push_back(*q);
  return out;
}

Vector2 Size(const eng::DrawQuad& q) { return q.corners[2] - q.corners[0]; }

class SlicedImageTest : public EngineFixture {
 protected:
  SlicedImageTest() : canvas(uitest::MakeCanvas(GetScene())) {}
  void Check(const std::shared_ptr<eng::Sprite>& sprite, bool plainMiddle);
  eng::GameObject& canvas;
};

// The four corners keep their pixel size and their part of the texture whatever the drawn size;
// only the edges and the middle stretch. Below twice the border the corners shrink together.
// A texture whose every texel differs: no part of it may be drawn as a plain fill.
std::shared_ptr<eng::Sprite> NoisySprite(int side, float border) {
  std::vector<std::uint8_t> px(std::size_t(side) * side * 4);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = std::uint8_t(i * 7 + i / 4);
  auto texture = eng::Texture::CreateFromPixels(side, side, std::move(px), "Noisy");
  return eng::Sprite::Create(texture, eng::Rect(0, 0, float(side), float(side)), {0.5f, 0.5f}, 100,
                             "Noisy", {border, border, border, border});
}

TEST_F(SlicedImageTest, CornersKeepTheirSizeAndTexelsAtAnySize) {
  for (const bool rounded : {true, false}) {
    SCOPED_TRACE(rounded ? "rounded rectangle (plain middle)" : "patterned texture");
    Check(rounded ? eng::RoundedRectSprite::Create(20, 4, eng::Color::White(), eng::Color::Black())
                  : NoisySprite(44, 21),
          rounded);
  }
}

void SlicedImageTest::Check(const std::shared_ptr<eng::Sprite>& sprite, bool plainMiddle) {
  const float b = sprite->Border().left;
  const float side = sprite->GetRect().width;
  ASSERT_EQ(b, 21);
  ASSERT_EQ(sprite->Border().top, b);
  struct Case {
    Vector2 size;
    float corner;  // expected drawn corner side
  };
  const Case cases[] = {{{60, 60}, b}, {{900, 120}, b}, {{43, 1700}, b}, {{30, 30}, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y);
    eng::GameObject& box = uitest::MakeBox(GetScene(), canvas, "Box", {100, 100}, c.size);
    auto& image = box.AddComponent<eng::Image>();
    image.SetSprite(sprite);
    image.SetType(eng::Image::Type::Sliced);
    eng::DrawList list;
    GetEngine().GetModule<eng::UISystem>().BuildDrawList(list);
    const auto quads = Quads(list);
    ASSERT_GE(quads.size(), 4u);
    const eng::DrawQuad& bottomLeft = quads.front();
    const eng::DrawQuad& topRight = quads.back();
    const float cornerX = c.size.x < 2 * b ? c.size.x / 2 : c.corner;
    const float cornerY = c.size.y < 2 * b ? c.size.y / 2 : c.corner;
    EXPECT_NEAR(Size(bottomLeft).x, cornerX, 1e-3f);
    EXPECT_NEAR(Size(bottomLeft).y, cornerY, 1e-3f);
    EXPECT_NEAR(Size(topRight).x, cornerX, 1e-3f);
    EXPECT_NEAR(Size(topRight).y, cornerY, 1e-3f);
    EXPECT_EQ(bottomLeft.corners[0], Vector2(100, 100));
    EXPECT_EQ(topRight.corners[2], Vector2(100 + c.size.x, 100 + c.size.y));
    // The corners sample the whole corner of the texture and nothing more.
    EXPECT_NEAR(bottomLeft.uv[2].x, b / side, 1e-5f);
    EXPECT_NEAR(bottomLeft.uv[2].y, b / side, 1e-5f);
    EXPECT_NEAR(topRight.uv[0].x, 1 - b / side, 1e-5f);
    // The pieces tile the rectangle: nothing outside, nothing twice. A plain middle (and the
    // plain inner part of the edge strips) is drawn untextured in the fill colour.
    float area = 0, plainArea = 0;
    for (const auto& q : quads) {
      area += Size(q).x * Size(q).y;
      if (q.texture == 0) {
        plainArea += Size(q).x * Size(q).y;
        EXPECT_EQ(q.color, eng::Color::White());
      }
    }
    EXPECT_NEAR(area, c.size.x * c.size.y, 0.5f);
    if (!plainMiddle) {
      EXPECT_EQ(plainArea, 0);
    } else if (c.size.x >= 2 * b && c.size.y >= 2 * b) {
      EXPECT_GE(plainArea, (c.size.x - 2 * b) * (c.size.y - 2 * b));
    }
    GetScene().DestroyImmediate(box);
  }
}

TEST(RoundedRectSprite, CornerIsClearEdgeAndFillTakeTheirColours) {
  const eng::Color fill = eng::Color::FromBytes(10, 200, 30);
  const eng::Color edge = eng::Color::FromBytes(250, 40, 60);
  auto sprite = eng::RoundedRectSprite::Create(12, 3, fill, edge);
  const auto& texture = *sprite->GetTexture();
  const int w = texture.Width();
  auto at = [&](int x, int y) { return &texture.Pixels()[(std::size_t(y) * w + x) * 4]; };
  EXPECT_EQ(at(0, 0)[3], 0) << "outside the rounded corner";
  EXPECT_EQ(at(w - 1, w - 1)[3], 0);
  const std::uint8_t* middle = at(w / 2, w / 2);
  EXPECT_EQ(middle[0], 10);
  EXPECT_EQ(middle[1], 200);
  EXPECT_EQ(middle[3], 255);
  const std::uint8_t* side = at(1, w / 2);  // on the straight edge line
  EXPECT_EQ(side[0], 250);
  EXPECT_EQ(side[3], 255);
  // Without an edge the border is pure fill.
  auto plain = eng::RoundedRectSprite::Create(12, 0, fill, edge);
  const auto& p = plain->GetTexture()->Pixels();
  const int pw = plain->GetTexture()->Width();
  EXPECT_EQ(p[(std::size_t(pw / 2) * pw + 0) * 4 + 0], 10);
}

}  // namespace
