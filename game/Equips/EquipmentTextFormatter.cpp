/*
 * Builds the display texts for bonuses, affixes and traits. An affix is converted to a bonus and
 * takes the same path: the name comes from the string table or the built-in list, and the value
 * text is appended. Null input gives an empty text, except for a trait, which gets a fixed notice.
 */
#include "game/Equips/EquipmentTextFormatter.h"

#include <iterator>

#include "engine/core/Mathf.h"
#include "engine/core/Text.h"
#include "engine/io/Localization.h"
#include "game/Equips/AffixRuntime.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

namespace {

constexpr const char* kBuiltInStatNames[] = {
    "最大生命值", "最大法力值", "攻击力",   "防御力", "攻速倍率", "攻击间隔", "暴击率",  "暴击伤害",
    "生命偷取",   "魔法抗性",   "物理抗性", "闪避率", "学识",     "攻击距离", "移动距离"};

// Only the count is checked; the names must also follow the StatType order, since
// GetStatDisplayName indexes with the stat's number.
static_assert(std::size(kBuiltInStatNames) == kStatTypeCount);

// A failed lookup can show up as an empty text or as a message in place of the translation; both
// must lead to the built-in name.
bool IsMissingText(const std::string& text) {
  return text.empty() || eng::Text::StartsWithIgnoreCase(text, "No translation found for");
}

}  // namespace

std::string EquipmentTextFormatter::ClassTypeName(CharacterClass classId) {
  return CharacterClassMemberName(classId);
}

std::string EquipmentTextFormatter::FormatStatBonus(const ItemStatBonus* bonus, bool forceInteger,
                                                    std::string_view uiLocalizationTable) {
  if (!bonus) return {};
  std::string name = GetStatDisplayName(bonus->TargetStat, uiLocalizationTable);
  const std::string value = FormatBonusValue(bonus, forceInteger);
  if (eng::Text::IsBlank(value)) return name;
  return name + " " + value;
}

std::string EquipmentTextFormatter::FormatAffix(const AffixRuntime* affix, bool forceInteger,
                                                std::string_view uiLocalizationTable) {
  if (!affix) return {};
  const ItemStatBonus bonus = affix->ToStatBonus();
  return FormatStatBonus(&bonus, forceInteger, uiLocalizationTable);
}

std::string EquipmentTextFormatter::FormatTrait(const CharacterTraitDefinitionSO* trait,
                                                bool withPrefix, bool includeRequiredClass) {
  (void)withPrefix;
  if (!trait) return "无效专属词条";
  // A trait without a name shows its id, so the text still tells which one it is.
  std::string text = eng::Text::IsBlank(trait->traitName) ? trait->id : trait->traitName;
  if (!eng::Text::IsBlank(trait->description)) text += ": " + trait->description;
  if (includeRequiredClass && trait->restrictToClass) {
    return "[" + GetClassDisplayName(trait->requiredClass) + "] " + text;
  }
  return text;
}

std::string EquipmentTextFormatter::GetStatDisplayName(StatType statType,
                                                       std::string_view uiLocalizationTable) {
  const bool known = IsValidStatType(statType);
  // Attack looks up "AttributeAttack". An invalid stat uses "AttributeUnknown", because
  // StatTypeName would put its bare number into the key.
  const std::string key = std::string("Attribute") + (known ? StatTypeName(statType) : "Unknown");
  std::string text = eng::Localization::Get(uiLocalizationTable, key);
  if (!IsMissingText(text)) return text;
  return known ? kBuiltInStatNames[static_cast<int>(statType)] : "未知属性";
}

std::string EquipmentTextFormatter::FormatBonusValue(const ItemStatBonus* bonus,
                                                     bool forceInteger) {
  if (!bonus) return {};
  float value = bonus->Value;
  std::string suffix;
  if (bonus->statModType == StatModType::Percent || IsPercentLikeStat(bonus->TargetStat)) {
    value *= 100.0f;
    suffix = "%";
  }
  // Rounding must follow the percent scaling: 0.125 becomes 12.5 and then "+12%", whereas rounding
  // first would give 0.
  if (forceInteger) value = eng::Mathf::RoundHalfEven(value);
  // The sign is chosen from the rounded value, so a flat 0.4 shown as an integer is "0", not "+0".
  // A negative number brings its own minus.
  const std::string prefix = value > 0.0f ? "+" : "";
  return prefix + eng::Text::FormatUpTo(value, forceInteger ? 0 : 2) + suffix;
}

std::string EquipmentTextFormatter::GetClassDisplayName(CharacterClass classId) {
  return CharacterClassDisplayName(classId, "职业");
}

}  // namespace game
