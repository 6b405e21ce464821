/*
 * Checks the widgets UIKit builds (icons, buttons, panels, slots and bars) by reading back the
 * sprites, sizes, tints and labels they end up with. The fixture hands a fake glyph source to an
 * IconCache and that cache to the kit, so a test can tell a fresh drawing from a reused sprite.
 * Tests build widgets under one canvas, step frames where layout or input has to take effect, and
 * then read the components. Taps go through the headless backend's pointer, not through direct
 * calls on the button.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/IconCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/UI/UIKit.h"
#include "support/EngineFixture.h"
#include "support/UiTestCanvas.h"

namespace {

using game::UIKit;

// A font that knows some glyphs and counts how often each one is drawn.
class CountingGlyphs : public eng::GlyphRasterizer {
 public:
  std::vector<std::string> known{"🪖", "💊"};
  std::map<std::string, int> renders;

  bool HasGlyph(std::string_view glyph) override {
    for (const auto& k : known)
      if (k == glyph) return true;
    return false;
  }
  bool Render(std::string_view glyph, int& width, int& height,
              std::vector<std::uint8_t>& rgba) override {
    // Counted by glyph alone, so drawing the same glyph again for another icon size would show as
    // 2.
    ++renders[std::string(glyph)];
    // 40 by 30 opaque white pixels, 4800 bytes of RGBA. No test asks for an icon of size 40, so
    // that width on a sprite can be traced back to here.
    width = 40;
    height = 30;
    rgba.assign(40 * 30 * 4, 255);
    return true;
  }
};

class UIKitTest : public EngineFixture {
 protected:
  UIKitTest()
      : canvas(uitest::MakeCanvas(GetScene())),
        icons(&glyphs),
        kit(GetScene(), std::make_shared<game::UITheme>(), icons) {}

  eng::RectTransform& Rect(eng::GameObject& o) { return *o.GetTransformAs<eng::RectTransform>(); }
  // Press and release each get their own frame, so the engine sees them as separate events. With
  // release false the pointer stays down and the caller must send PointerUp itself.
  void Tap(float x, float y, bool release = true) {
    Backend().PointerDown(x, y);
    Step();
    if (!release) return;
    Backend().PointerUp(x, y);
    Step();
  }

  // Construction follows this order: icons takes the address of glyphs and kit takes icons, so
  // each must stay below what it uses. TearDown drops the engine before these members are
  // destroyed, so canvas must not be touched after it.
  eng::GameObject& canvas;
  CountingGlyphs glyphs;
  eng::IconCache icons;
  UIKit kit;
};

TEST_F(UIKitTest, AnIconGlyphIsDrawnOnceAndItsSpriteShared) {
  eng::Image& a = kit.Icon(canvas, "A", "🪖", 96);
  eng::Image& b = kit.Icon(canvas, "B", "🪖", 48);
  kit.Icon(canvas, "C", "💊", 96);
  StepFrames(2);
  // Asked for after two frames, to show that the sprite outlives the frame it was drawn in.
  kit.Icon(canvas, "D", "🪖", 96);
  EXPECT_EQ(glyphs.renders["🪖"], 1);
  EXPECT_EQ(glyphs.renders["💊"], 1);
  EXPECT_EQ(icons.RenderCount(), 2u);
  ASSERT_TRUE(a.GetSprite());
  EXPECT_EQ(a.GetSprite(), b.GetSprite());
  EXPECT_EQ(a.GetSprite()->GetRect().width, 40);
  EXPECT_TRUE(a.PreserveAspect());
  // The requested size goes into the rect, not the drawing: A at 96 and B at 48 share one 40 by 30
  // sprite, and preserving the aspect keeps it from being stretched to a square.
  EXPECT_EQ(Rect(b.GetGameObject()).SizeDelta(), eng::Vector2(48, 48));
}

TEST_F(UIKitTest, AMissingGlyphIsLoggedOnceAndShownAsALetteredTile) {
  const eng::Color epic = kit.Theme().RarityColor(game::Rarity::Epic);
  // The tile takes the first character of the text, not its first byte: 狙 is three bytes long in
  // UTF-8.
  eng::Image& tile = kit.Icon(canvas, "Unknown", "🦄", 100, "狙击枪", epic);
  eng::Image& again = kit.Icon(canvas, "Again", "🦄", 60, "");
  EXPECT_EQ(log_.Count(eng::LogLevel::Warning), 1);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning, "U+1F984"));
  EXPECT_EQ(glyphs.renders.count("🦄"), 0u);

  // A rounded tile in the given colour, never an empty picture.
  ASSERT_TRUE(tile.GetSprite());
  EXPECT_EQ(tile.GetType(), eng::Image::Type::Sliced);
  const auto& px = tile.GetSprite()->GetTexture()->Pixels();
  const int w = tile.GetSprite()->GetTexture()->Width();
  // The pixel at row w / 2, column w / 2, four bytes each, away from the rounded corners and the
  // edge. For w = 64 the offset would be (32 * 64 + 32) * 4 = 8320.
  const std::uint8_t* middle = &px[(std::size_t(w / 2) * w + w / 2) * 4];
  EXPECT_EQ(eng::Color::FromBytes(middle[0], middle[1], middle[2]),
            eng::Color::FromBytes(0xC7, 0x7D, 0xDB));
  auto* letter = tile.GetGameObject().GetComponentInChildren<eng::TextLabel>();
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(letter->GetText(), "狙");
  EXPECT_GT(letter->FontSize(), 40);
  // Without a letter or colour: "?" on the accent colour.
  auto* mark = again.GetGameObject().GetComponentInChildren<eng::TextLabel>();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetText(), "?");
  // Asking the kit for the same two colours yields the sprite the tile already uses, so equality
  // here also shows the sharing.
  EXPECT_EQ(again.GetSprite(),
            kit.RoundedSprite(kit.Theme().palette.accent, kit.Theme().palette.accent));
}

// Driven by the finger: pressing shows the pressed tint, releasing clicks; a disabled button
// keeps the disabled tint and does not click.
TEST_F(UIKitTest, ButtonsShowPressedAndDisabledThroughTheirTint) {
  eng::Button& button = kit.Button(canvas, "Ok", "确定");
  UIKit::PlaceCentered(button.GetGameObject(), {0, 0}, {300, 60});  // too low for a finger
  int clicks = 0;
  button.AddClickListener([&] { ++clicks; });
  Step();
  const auto* graphic = button.TargetGraphic();
  ASSERT_NE(graphic, nullptr);
  EXPECT_EQ(graphic->TintMultiplier(), eng::Color::White());
  const eng::ColorBlock& colors = button.Colors();

  // Held down, so the pressed tint can be read before the release below completes the click.
  Tap(540, 960, false);
  EXPECT_EQ(graphic->TintMultiplier(), colors.pressedColor);
  Backend().PointerUp(540, 960);
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(graphic->TintMultiplier(), eng::Color::White());

  kit.SetButtonEnabled(button, false);
  Step();
  EXPECT_EQ(graphic->TintMultiplier(), colors.disabledColor);
  // Disabled reads as a flat panel with a muted label, still opaque and legible.
  auto* caption = button.GetGameObject().FindChild("Label")->GetComponent<eng::TextLabel>();
  EXPECT_EQ(caption->GetColor(), kit.Theme().palette.mutedText);
  Tap(540, 960);
  EXPECT_EQ(clicks, 1);
  kit.SetButtonEnabled(button, true);
  // No extra step is needed after enabling, since Tap steps a frame after the press and another
  // after the release.
  Tap(540, 960);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(caption->GetText(), "确定");
  EXPECT_EQ(caption->GetColor(), kit.Theme().palette.accentText);
}

TEST_F(UIKitTest, ButtonsStartAtTheTouchTargetAndPanelsShareSprites) {
  eng::Button& button = kit.Button(canvas, "Go", "出发");
  const float touch = kit.Theme().minTouchTarget;
  EXPECT_GE(Rect(button.GetGameObject()).SizeDelta().y, touch);
  EXPECT_GE(Rect(button.GetGameObject()).SizeDelta().x, touch);
  eng::Image& p1 = kit.Panel(canvas, "P1");
  eng::Image& p2 = kit.Panel(canvas, "P2");
  eng::Image& slot = kit.Slot(canvas, "S", game::Rarity::Legendary);
  EXPECT_EQ(p1.GetSprite(), p2.GetSprite());
  EXPECT_NE(p1.GetSprite(), slot.GetSprite());
  // A slot's sprite depends on the slot colour and the rarity colour together, which is why it
  // differs from the panels' sprite.
  EXPECT_EQ(slot.GetSprite(), kit.RoundedSprite(kit.Theme().palette.slot,
                                                kit.Theme().RarityColor(game::Rarity::Legendary)));
}

TEST_F(UIKitTest, BarFillCoversTheFractionOfTheTrackAndClamps) {
  eng::Image& fill = kit.Bar(canvas, "Hp", 0.25f, kit.Theme().palette.success);
  // Bar returns the fill, not the bar itself, so the outer object has to be found by its name.
  eng::GameObject& bar = *canvas.FindChild("Hp");
  UIKit::PlaceTopLeft(bar, {100, 100}, {408, 40});
  Step();
  const float edge = kit.Theme().edgeWidth;
  // The edge is taken off both sides. With an edge of 4 the track would be 400 wide and a quarter
  // fill 100.
  const float track = 408 - 2 * edge;
  EXPECT_NEAR(Rect(fill.GetGameObject()).GetRect().width, track * 0.25f, 1e-3f);
  EXPECT_NEAR(Rect(fill.GetGameObject()).GetRect().height, 40 - 2 * edge, 1e-3f);
  struct Case {
    float fraction, width;
    bool shown;
  };
  // NaN needs its own case because every ordered comparison with it is false, so a plain min/max
  // clamp may let it through. The 0.5 case comes last to show that a hidden fill is enabled again.
  for (const Case& c :
       {Case{1.5f, track, true}, Case{-1.0f, 0, false},
        Case{std::numeric_limits<float>::quiet_NaN(), 0, false}, Case{0.5f, track / 2, true}}) {
    SCOPED_TRACE(c.fraction);
    UIKit::SetBarFraction(fill, c.fraction);
    Step();
    EXPECT_NEAR(Rect(fill.GetGameObject()).GetRect().width, c.width, 1e-3f);
    EXPECT_EQ(fill.Enabled(), c.shown);
  }
}

}  // namespace
