/*
 * Turns localization keys and item sub types into display text, with a substitute wherever no
 * proper text is found.
 */
#include "game/UI/Items/ItemText.h"

#include "engine/core/Text.h"
#include "engine/io/Localization.h"

namespace game {

std::string ItemText::LocalizeOrFallback(std::string_view table, std::string_view key,
                                         std::string_view fallback) {
  // A blank key is answered without asking the localization table.
  if (eng::Text::IsBlank(key)) return std::string(fallback);
  std::string entry = eng::Localization::Get(table, key);
  // A missing translation can come back as a message instead of an empty string; testing the
  // prefix keeps that message off the screen whatever key follows it.
  if (entry.empty() || eng::Text::StartsWithIgnoreCase(entry, "No translation found for")) {
    return std::string(fallback);
  }
  return entry;
}

std::string ItemText::SubTypeName(ItemSubType sub) {
  switch (sub) {
    case ItemSubType::None:
      return "";
    case ItemSubType::Weapon:
      return "武器";
    case ItemSubType::Helmet:
      return "头盔";
    case ItemSubType::Vest:
      return "护甲";
    case ItemSubType::Bag:
      return "背包";
    case ItemSubType::Belt:
      return "腰带";
    case ItemSubType::Accessory:
      return "饰品";
    case ItemSubType::BuildingCommon:
      return "通用";
    case ItemSubType::BuildingMedicalRoom:
      return "医疗室";
    case ItemSubType::BuildingResidence:
      return "住所";
    case ItemSubType::BuildingInventory:
      return "仓库";
    case ItemSubType::BuildingElectric:
      return "能源";
    case ItemSubType::Buildingxlc:
      return "训练场";
    case ItemSubType::BuildingLib:
      return "实验室";
  }
  // Reached by a value without a case above, which then shows as its number instead of as blank
  // text.
  return std::to_string(static_cast<int>(sub));
}

}  // namespace game
