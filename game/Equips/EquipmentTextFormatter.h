#pragma once

#include <string>
#include <string_view>

#include "game/Common/CharacterClass.h"
#include "game/Common/StatType.h"
#include "game/Items/ItemStatBonus.h"

namespace game {

class AffixRuntime;
class CharacterTraitDefinitionSO;

// Player texts for equipment bonuses, affixes, traits, stat and class names.
class EquipmentTextFormatter {
 public:
  static constexpr std::string_view DefaultUiLocalizationTable = "MainUITable";

  // Display name, a blank and the value text; empty for null.
  static std::string FormatStatBonus(
      const ItemStatBonus* bonus, bool forceInteger = false,
      std::string_view uiLocalizationTable = DefaultUiLocalizationTable);
  static std::string FormatAffix(const AffixRuntime* affix, bool forceInteger = false,
                                 std::string_view uiLocalizationTable = DefaultUiLocalizationTable);
  // "name: description", with "[class] " in front for a class-restricted trait when asked.
  // withPrefix has no effect; kept for callers that pass it.
  static std::string FormatTrait(const CharacterTraitDefinitionSO* trait, bool withPrefix = true,
                                 bool includeRequiredClass = true);

  // The string table's "Attribute<Stat>" text, or the built-in name when the table has none.
  static std::string GetStatDisplayName(
      StatType statType, std::string_view uiLocalizationTable = DefaultUiLocalizationTable);
  // "+12", "+12.5%", "-3"; percent for Percent bonuses and percent-like stats.
  static std::string FormatBonusValue(const ItemStatBonus* bonus, bool forceInteger);
  static std::string GetClassDisplayName(CharacterClass classId);

  // The class enumeration name as reason texts spell it; an unknown value prints its number.
  static std::string ClassTypeName(CharacterClass classId);
};

}  // namespace game
