#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "gallery/GalleryFixture.h"

namespace {

using game::UIKit;
using game::UITheme;

struct Swatch {
  const char* name;  // shown under the swatch
  eng::Color color;
};

// The theme on one page: palette and rarity colours, the three text sizes, a button in each
// state and a row of icons, laid out from the theme's own spacing and sizes.
class ThemeSampleSheet : public GalleryFixture {
 protected:
  // Top of each section, from the top of the screen.
  float titleTop = 0, swatchTop = 0, textTop = 0, buttonTop = 0, iconTop = 0, barTop = 0;
  float margin = 0, cell = 0, fieldTop = 0;
  eng::InputField* field = nullptr;
  eng::InputField* hint = nullptr;
  eng::Button* normal = nullptr;
  eng::Button* pressed = nullptr;
  eng::Button* disabled = nullptr;

  void Build() {
    const UITheme& t = Theme();
    UIKit& kit = Kit();
    eng::GameObject& root = Layer("Base");
    kit.Background(root, "Background");
    margin = t.padding;
    float y = t.padding;

    titleTop = y;
    eng::TextLabel& title = kit.Label(root, "Title", "主题样张", UITheme::TextRole::Title);
    UIKit::PlaceTopLeft(title.GetGameObject(), {margin, y}, {1080 - 2 * margin, t.minTouchTarget});
    y += t.minTouchTarget + t.spacing;

    // Palette and rarities: four swatches a row, each with its name under it.
    const std::vector<Swatch> swatches = {
        {"背景", t.palette.background},  {"面板", t.palette.panel},
        {"面板边", t.palette.panelEdge}, {"槽位", t.palette.slot},
        {"文字", t.palette.text},        {"次要文字", t.palette.mutedText},
        {"强调", t.palette.accent},      {"强调上文字", t.palette.accentText},
        {"成功", t.palette.success},     {"警告", t.palette.warning},
        {"危险", t.palette.danger},      {"普通", t.rarity[0]},
        {"优秀", t.rarity[1]},           {"稀有", t.rarity[2]},
        {"史诗", t.rarity[3]},           {"传说", t.rarity[4]},
    };
    swatchTop = y;
    cell = (1080 - 2 * margin - 3 * t.spacing) / 4;
    const float swatchHeight = std::round(t.minTouchTarget * 0.7f);  // nothing to press
    const float nameHeight = t.fontSizes.small * 1.5f;
    for (std::size_t i = 0; i < swatches.size(); ++i) {
      const float x = margin + float(i % 4) * (cell + t.spacing);
      const float top = y + float(i / 4) * (swatchHeight + nameHeight + t.spacing);
      eng::GameObject& box =
          GetScene().CreateUIObject(std::string("Swatch ") + swatches[i].name, root);
      auto& image = box.AddComponent<eng::Image>();
      image.SetSprite(kit.RoundedSprite(swatches[i].color, t.palette.panelEdge));
      image.SetType(eng::Image::Type::Sliced);
      UIKit::PlaceTopLeft(box, {x, top}, {cell, swatchHeight});
      eng::TextLabel& name = kit.Label(root, "Name", swatches[i].name, UITheme::TextRole::Small);
      name.SetAlignment(eng::TextAnchor::MiddleCenter);
      UIKit::PlaceTopLeft(name.GetGameObject(), {x, top + swatchHeight}, {cell, nameHeight});
    }
    y += 4 * (swatchHeight + nameHeight + t.spacing);

    // Text sizes.
    textTop = y;
    eng::GameObject& texts = kit.Panel(root, "Texts").GetGameObject();
    const float textsHeight =
        2 * t.padding + (t.fontSizes.title + t.fontSizes.body + t.fontSizes.small) * 1.5f;
    UIKit::PlaceTopLeft(texts, {margin, y}, {1080 - 2 * margin, textsHeight});
    float ty = t.padding;
    const std::pair<UITheme::TextRole, const char*> samples[] = {
        {UITheme::TextRole::Title, "标题 · 小队远征"},
        {UITheme::TextRole::Body, "正文 · 装备、物品与基地"},
        {UITheme::TextRole::Small, "小字 · 说明与数值 1.5s 50%"}};
    for (const auto& [role, text] : samples) {
      eng::TextLabel& label = kit.Label(texts, "Sample", text, role);
      const float h = t.FontSize(role) * 1.5f;
      UIKit::PlaceTopLeft(label.GetGameObject(), {t.padding, ty},
                          {1080 - 2 * margin - 2 * t.padding, h});
      ty += h;
    }
    y += textsHeight + t.spacing;

    // Buttons: normal, held down by a finger, disabled; then the other two styles.
    buttonTop = y;
    const float buttonWidth = (1080 - 2 * margin - 2 * t.spacing) / 3;
    const char* captions[] = {"出发", "按下", "不可用"};
    eng::Button* row[3] = {};
    for (int i = 0; i < 3; ++i) {
      row[i] = &kit.Button(root, captions[i], captions[i]);
      UIKit::PlaceTopLeft(row[i]->GetGameObject(),
                          {margin + float(i) * (buttonWidth + t.spacing), y},
                          {buttonWidth, t.minTouchTarget});
    }
    normal = row[0];
    pressed = row[1];
    disabled = row[2];
    kit.SetButtonEnabled(*disabled, false);
    y += t.minTouchTarget + t.spacing;
    eng::Button& secondary = kit.Button(root, "Secondary", "取消", UIKit::ButtonStyle::Secondary);
    UIKit::PlaceTopLeft(secondary.GetGameObject(), {margin, y}, {buttonWidth, t.minTouchTarget});
    eng::Button& danger = kit.Button(root, "Danger", "出售", UIKit::ButtonStyle::Danger);
    UIKit::PlaceTopLeft(danger.GetGameObject(), {margin + buttonWidth + t.spacing, y},
                        {buttonWidth, t.minTouchTarget});
    y += t.minTouchTarget + t.spacing;

    // Icons in rarity slots; the last glyph is not in the font and shows its lettered tile.
    iconTop = y;
    const char* glyphs[] = {"🪖", "🔫", "💊", "🎒", "🛡", "🧪", "\U000F0000"};
    const char* letters[] = {"头", "枪", "药", "包", "盾", "剂", "未"};
    const float slot = t.minTouchTarget * 1.2f;
    const float gap = (1080 - 2 * margin - 7 * slot) / 6;
    for (int i = 0; i < 7; ++i) {
      const auto rarity = static_cast<game::Rarity>(i % 5);
      eng::GameObject& s = kit.Slot(root, "Slot", rarity).GetGameObject();
      UIKit::PlaceTopLeft(s, {margin + float(i) * (slot + gap), y}, {slot, slot});
      eng::Image& icon =
          kit.Icon(s, "Icon", glyphs[i], slot - 2 * t.spacing, letters[i], t.RarityColor(rarity));
      UIKit::PlaceCentered(icon.GetGameObject(), {0, 0},
                           {slot - 2 * t.spacing, slot - 2 * t.spacing});
    }
    y += slot + t.spacing;

    barTop = y;
    eng::Image& bar = kit.Bar(root, "Health", 0.6f, t.palette.success);
    (void)bar;
    UIKit::PlaceTopLeft(*root.FindChild("Health"), {margin, y}, {1080 - 2 * margin, t.spacing * 2});
    y += t.spacing * 3;

    fieldTop = y;
    field = &kit.TextField(root, "Name", "输入小队名称", 8);
    UIKit::PlaceTopLeft(field->GetGameObject(), {margin, y}, {1080 - 2 * margin, t.minTouchTarget});
    hint = &kit.TextField(root, "Empty", "输入小队名称", 8);
    UIKit::PlaceTopLeft(hint->GetGameObject(), {margin, y + t.minTouchTarget + t.spacing},
                        {1080 - 2 * margin, t.minTouchTarget});
  }
};

TEST_F(ThemeSampleSheet, DrawsPaletteTextButtonsAndIcons) {
  Build();
  const UITheme& t = Theme();
  // Hold the middle button down with a finger while the picture is taken.
  const float buttonWidth = (1080 - 2 * margin - 2 * t.spacing) / 3;
  const float pressX = margin + buttonWidth + t.spacing + 20;
  const float pressY = buttonTop + t.minTouchTarget / 2;
  // A name typed into the first field; the second shows its placeholder.
  Press(200, fieldTop + t.minTouchTarget / 2);
  Release(200, fieldTop + t.minTouchTarget / 2);
  ASSERT_TRUE(field->IsFocused());
  Type("阿尔法");
  Type("小队");
  EXPECT_EQ(field->GetText(), "阿尔法小队");
  Press(pressX, pressY);
  EXPECT_EQ(pressed->CurrentState(), eng::Selectable::State::Pressed);
  const GalleryPicture p = Capture("theme_sample_sheet");
  ASSERT_EQ(p.width, 1080);
  ASSERT_EQ(p.height, 1920);
  Release(pressX, pressY);

  // The background shows in the margin.
  EXPECT_TRUE(GalleryPicture::Near(p.At(8, 1900), t.palette.background)) << p.At(8, 1900);
  // The title's glyphs are drawn in the text colour on the background.
  const int titleInk =
      p.CountNear(int(margin), int(titleTop), 400, int(t.minTouchTarget), t.palette.text, 0.1f);
  EXPECT_GT(titleInk, 800);
  // Swatches carry their colours (accent is the seventh: row 1, column 2).
  const float swatchHeight = std::round(t.minTouchTarget * 0.7f);
  const float swatchRow = swatchHeight + t.fontSizes.small * 1.5f + t.spacing;
  const int accentX = int(margin + 2 * (cell + t.spacing) + cell / 2);
  const int accentY = int(swatchTop + swatchRow + swatchHeight / 2);
  EXPECT_TRUE(GalleryPicture::Near(p.At(accentX, accentY), t.palette.accent))
      << p.At(accentX, accentY);
  // The sliced text panel: its rounded corner leaves the background, its straight edge is the
  // edge colour and the middle the panel colour, however wide it is drawn.
  EXPECT_TRUE(GalleryPicture::Near(p.At(int(margin), int(textTop)), t.palette.background))
      << p.At(int(margin), int(textTop));
  EXPECT_TRUE(GalleryPicture::Near(p.At(int(margin) + 1, int(textTop) + 100), t.palette.panelEdge))
      << p.At(int(margin) + 1, int(textTop) + 100);
  EXPECT_TRUE(
      GalleryPicture::Near(p.At(1080 - int(margin) - 2, int(textTop) + 100), t.palette.panelEdge));
  EXPECT_TRUE(GalleryPicture::Near(p.At(900, int(textTop) + 100), t.palette.panel));
  // Typed text shows in the first field; the empty one shows its muted placeholder.
  EXPECT_GT(
      p.CountNear(int(margin), int(fieldTop), 400, int(t.minTouchTarget), t.palette.text, 0.1f),
      300);
  EXPECT_GT(p.CountNear(int(margin), int(fieldTop + t.minTouchTarget + t.spacing), 400,
                        int(t.minTouchTarget), t.palette.mutedText, 0.1f),
            300);
  // Button states: normal is the accent; pressed and disabled are darker, away from the caption.
  const int by = int(buttonTop + 12);
  const eng::Color normalPx = p.At(int(margin + 40), by);
  const eng::Color pressedPx = p.At(int(margin + buttonWidth + t.spacing + 40), by);
  const eng::Color disabledPx = p.At(int(margin + 2 * (buttonWidth + t.spacing) + 40), by);
  EXPECT_TRUE(GalleryPicture::Near(normalPx, t.palette.accent)) << normalPx;
  EXPECT_LT(pressedPx.r, normalPx.r - 0.1f) << pressedPx;
  EXPECT_LT(disabledPx.r, normalPx.r - 0.1f) << disabledPx;
  EXPECT_FALSE(GalleryPicture::Near(pressedPx, disabledPx, 0.02f));
  // The lettered tile stands where the glyph the font lacks would be: its rarity colour.
  const float slot = t.minTouchTarget * 1.2f;
  const float gap = (1080 - 2 * margin - 7 * slot) / 6;
  const int tileX = int(margin + 6 * (slot + gap) + t.spacing + 6);
  const int tileY = int(iconTop + slot / 2);
  EXPECT_TRUE(GalleryPicture::Near(p.At(tileX, tileY), t.RarityColor(game::Rarity::Uncommon)))
      << p.At(tileX, tileY);
}

}  // namespace
