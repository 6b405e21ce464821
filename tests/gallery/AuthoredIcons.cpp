#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "gallery/GalleryFixture.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Inventory/ItemData.h"

namespace {

using game::UIKit;
using game::UITheme;

// Every icon the authored data names is a glyph of the colour emoji font: one page of the items'
// icons in their rarity slots, one of the characters and enemies with their names.
class AuthoredIcons : public GalleryFixture {
 protected:
  // The base layer with the background and a title; returns the layer.
  eng::GameObject& Page(const std::string& heading) {
    const UITheme& t = Theme();
    eng::GameObject& root = Layer("Base");
    Kit().Background(root, "Background");
    eng::TextLabel& title = Kit().Label(root, "Title", heading, UITheme::TextRole::Title);
    UIKit::PlaceTopLeft(title.GetGameObject(), {t.padding, t.padding},
                        {1080 - 2 * t.padding, t.minTouchTarget});
    return root;
  }
};

TEST_F(AuthoredIcons, EveryItemIconIsAGlyphOfTheFont) {
  const UITheme& t = Theme();
  UIKit& kit = Kit();
  eng::GameObject& root = Page("物品图标");
  const auto items = Assets().All<game::ItemData>();
  ASSERT_GT(items.size(), 40u);
  const int columns = 8;
  const float slot = t.minTouchTarget;
  const float gap = (1080 - 2 * t.padding - columns * slot) / (columns - 1);
  const float top = t.padding + t.minTouchTarget + t.spacing;
  ASSERT_LE(top + float((items.size() + columns - 1) / columns) * (slot + gap), 1920.0f);
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i]->id);
    ASSERT_FALSE(items[i]->icon.empty()) << "no icon";
    EXPECT_FALSE(Icons().IsMissing(items[i]->icon)) << items[i]->icon;
    const float x = t.padding + float(i % columns) * (slot + gap);
    const float y = top + float(i / columns) * (slot + gap);
    eng::GameObject& s = kit.Slot(root, items[i]->id, items[i]->rarity).GetGameObject();
    UIKit::PlaceTopLeft(s, {x, y}, {slot, slot});
    eng::Image& icon = kit.Icon(s, "Icon", items[i]->icon, slot - t.spacing, items[i]->name,
                                t.RarityColor(items[i]->rarity));
    UIKit::PlaceCentered(icon.GetGameObject(), {0, 0}, {slot - t.spacing, slot - t.spacing});
  }
  const GalleryPicture p = Capture("authored_item_icons");
  EXPECT_FALSE(log_.Contains(eng::LogLevel::Warning, "IconCache"));
  // The first icon covers its slot's middle with colour of its own.
  const eng::Color middle = p.At(int(t.padding + slot / 2), int(top + slot / 2));
  EXPECT_FALSE(GalleryPicture::Near(middle, t.palette.slot)) << middle;
  EXPECT_TRUE(GalleryPicture::Near(p.At(4, 1910), t.palette.background));
}

TEST_F(AuthoredIcons, EveryCharacterAndEnemyIconIsAGlyphOfTheFont) {
  const UITheme& t = Theme();
  UIKit& kit = Kit();
  eng::GameObject& root = Page("角色与敌人图标");
  const auto characters = Assets().All<game::CharacterStatTemplateSO>();
  ASSERT_GT(characters.size(), 6u);
  const int columns = 4;
  const float cell = (1080 - 2 * t.padding - (columns - 1) * t.spacing) / columns;
  const float slot = t.minTouchTarget * 1.4f;
  const float nameHeight = t.fontSizes.small * 1.5f;
  const float top = t.padding + t.minTouchTarget + t.spacing;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const auto& c = *characters[i];
    SCOPED_TRACE(c.id);
    ASSERT_FALSE(c.Icon.empty()) << "no icon";
    EXPECT_FALSE(Icons().IsMissing(c.Icon)) << c.Icon;
    const float x = t.padding + float(i % columns) * (cell + t.spacing);
    const float y = top + float(i / columns) * (slot + nameHeight + t.spacing);
    eng::GameObject& s = kit.Slot(root, c.id).GetGameObject();
    UIKit::PlaceTopLeft(s, {x + (cell - slot) / 2, y}, {slot, slot});
    eng::Image& icon = kit.Icon(s, "Icon", c.Icon, slot - t.spacing, c.CharacterName);
    UIKit::PlaceCentered(icon.GetGameObject(), {0, 0}, {slot - t.spacing, slot - t.spacing});
    eng::TextLabel& name = kit.Label(root, "Name", c.CharacterName, UITheme::TextRole::Small);
    name.SetAlignment(eng::TextAnchor::MiddleCenter);
    UIKit::PlaceTopLeft(name.GetGameObject(), {x, y + slot}, {cell, nameHeight});
  }
  const GalleryPicture p = Capture("authored_character_icons");
  EXPECT_FALSE(log_.Contains(eng::LogLevel::Warning, "IconCache"));
  const eng::Color middle = p.At(int(t.padding + cell / 2), int(top + slot / 2));
  EXPECT_FALSE(GalleryPicture::Near(middle, t.palette.slot)) << middle;
  // The first name is drawn under its slot in the muted text colour.
  EXPECT_GT(p.CountNear(int(t.padding), int(top + slot), int(cell), int(nameHeight),
                        t.palette.mutedText, 0.1f),
            100);
}

}  // namespace
