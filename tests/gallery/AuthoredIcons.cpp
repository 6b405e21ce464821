/*
 * Lays the icons named by the authored data out on gallery pages and checks that they can be
 * drawn. Both tests take the templates from the asset database, build a page with Page, place a
 * slot, an icon and a name per entry by grid arithmetic, and take a picture. The glyph must not be
 * reported missing, the log must hold no icon cache warning, and sampled pixels must show that
 * something was painted. Positions count from the top left of a 1080 by 1920 screen.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "gallery/GalleryFixture.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Items/ItemData.h"
#include "game/UI/Items/ItemText.h"

namespace {

using game::UIKit;
using game::UITheme;

// Every icon the authored data names is a glyph of the colour emoji font: pages of the items'
// icons in their rarity slots, one of the characters and enemies, all with their names.
class AuthoredIcons : public GalleryFixture {
 protected:
  // A page on the base layer with the background and a title; returns the page.
  eng::GameObject& Page(const std::string& heading) {
    const UITheme& t = Theme();
    // The root is stretched over the base layer, so children placed from its top left use screen
    // coordinates. The caller destroys it when another page is to follow.
    eng::GameObject& root = GetScene().CreateUIObject("Page", Layer("Base"));
    UIKit::Stretch(root);
    Kit().Background(root, "Background");
    eng::TextLabel& title = Kit().Label(root, "Title", heading, UITheme::TextRole::Title);
    UIKit::PlaceTopLeft(title.GetGameObject(), {t.padding, t.padding},
                        {1080 - 2 * t.padding, t.minTouchTarget});
    return root;
  }
};

// Pages of the items' icons in their rarity slots, each with the item's name under it, so that
// a glance tells whether the glyph shows the item.
TEST_F(AuthoredIcons, EveryItemIconIsAGlyphOfTheFont) {
  const UITheme& t = Theme();
  UIKit& kit = Kit();
  const auto items = Assets().All<game::ItemData>();
  // A floor on the count, so that a database that loaded little or nothing cannot pass by skipping
  // the loop.
  ASSERT_GT(items.size(), 40u);
  const int columns = 5;
  const float slot = t.minTouchTarget;
  const float cell = (1080 - 2 * t.padding - (columns - 1) * t.spacing) / columns;
  const float nameFont = 24;
  // Room for two lines of the name at 1.3 times the font size: 2 * 24 * 1.3 = 62.4.
  const float nameHeight = 2 * nameFont * 1.3f;
  const float rowHeight = slot + nameHeight + t.spacing / 2;
  const float top = t.padding + t.minTouchTarget + t.spacing;
  // The cast drops a partial row, so the last row ends above the bottom padding.
  const int rows = static_cast<int>((1920 - top - t.padding) / rowHeight);
  const std::size_t perPage = static_cast<std::size_t>(rows * columns);
  // Rounds up: with 40 to a page, 41 items give (41 + 39) / 40 = 2 pages and 40 items give 1.
  const std::size_t pages = (items.size() + perPage - 1) / perPage;
  for (std::size_t page = 0; page < pages; ++page) {
    eng::GameObject& root =
        Page("物品图标 " + std::to_string(page + 1) + "/" + std::to_string(pages));
    const std::size_t first = page * perPage;
    for (std::size_t i = first; i < std::min(items.size(), first + perPage); ++i) {
      const game::ItemData& item = *items[i];
      SCOPED_TRACE(item.id);
      ASSERT_FALSE(item.icon.empty()) << "no icon";
      EXPECT_FALSE(Icons().IsMissing(item.icon)) << item.icon;
      const std::string name =
          game::ItemText::LocalizeOrFallback("Items", item.itemNameKey, item.name);
      // The place within the page gives column and row: the eighth item has i - first = 7, so
      // column 7 % 5 = 2 and row 7 / 5 = 1. The row's division must stay in integers before the
      // conversion to float.
      const float x = t.padding + float((i - first) % columns) * (cell + t.spacing);
      const float y = top + float((i - first) / columns) * rowHeight;
      eng::GameObject& s = kit.Slot(root, item.id, item.rarity).GetGameObject();
      UIKit::PlaceTopLeft(s, {x + (cell - slot) / 2, y}, {slot, slot});
      eng::Image& icon =
          kit.Icon(s, "Icon", item.icon, slot - t.spacing, name, t.RarityColor(item.rarity));
      UIKit::PlaceCentered(icon.GetGameObject(), {0, 0}, {slot - t.spacing, slot - t.spacing});
      eng::TextLabel& label = kit.Label(root, "Name", name, UITheme::TextRole::Small);
      label.SetFontSize(static_cast<int>(nameFont));
      label.SetColor(t.palette.mutedText);
      label.SetAlignment(eng::TextAnchor::UpperCenter);
      label.SetHorizontalOverflow(eng::HorizontalWrapMode::Wrap);
      UIKit::PlaceTopLeft(label.GetGameObject(), {x, y + slot + 4}, {cell, nameHeight});
    }
    const GalleryPicture p = Capture("authored_item_icons_" + std::to_string(page + 1));
    EXPECT_FALSE(log_.Contains(eng::LogLevel::Warning, "IconCache"));
    // The page's first icon covers its slot's middle with colour of its own.
    const eng::Color middle = p.At(int(t.padding + cell / 2), int(top + slot / 2));
    EXPECT_FALSE(GalleryPicture::Near(middle, t.palette.slot)) << middle;
    EXPECT_TRUE(GalleryPicture::Near(p.At(4, 1910), t.palette.background));
    // Pages share the base layer, so this one goes before the next is built.
    GetScene().Destroy(root);
  }
}

// All templates go on a single page, four to a row, with a larger slot than the items have. There
// is no paging, so the rows reach further down as templates are added.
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
  // The middle of the first slot, at x = padding + cell / 2: a colour other than the slot's own
  // means the icon was painted there.
  const eng::Color middle = p.At(int(t.padding + cell / 2), int(top + slot / 2));
  EXPECT_FALSE(GalleryPicture::Near(middle, t.palette.slot)) << middle;
  // The first name is drawn under its slot in the muted text colour.
  EXPECT_GT(p.CountNear(int(t.padding), int(top + slot), int(cell), int(nameHeight),
                        t.palette.mutedText, 0.1f),
            100);
}

}  // namespace
