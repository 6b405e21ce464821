#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/Common/StatType.h"

namespace eng {
class TextLabel;
}

namespace game {

class CharacterAttributePanel;
class CollectionBuffService;

// One attribute row of the character screen: a stat of the shown character split into its base
// value, the part from equipment, the part from collected building materials and the total.
// While enabled it follows the screen's OnWeaponChanged and the collection service's
// OnCollectionChanged, and it updates at once on enabling. Critical rate, critical damage and
// dodge rate show as whole percents.
class AttributeItemUI : public eng::Component {
 public:
  eng::Ref<CharacterAttributePanel> characterAttributePanel;
  eng::Ref<CollectionBuffService> collectionBuffService;  // handed over where the row is built
  StatType statType = StatType::MaxHealth;
  eng::Ref<eng::TextLabel> BasestatValueText;
  eng::Ref<eng::TextLabel> EquipModifyValueText;
  eng::Ref<eng::TextLabel> CollectionModifyValueText;
  eng::Ref<eng::TextLabel> TotalValueText;

  void OnEnable() override;
  void OnDisable() override;

  void UpdateAttributeItem();

  // A percent stat, or a value within float tolerance of a whole number, as that whole number
  // (halves to even); anything else with two decimals.
  static std::string FormatValue(float value, bool isPercent);
  // Empty for 0 and NaN; "+" before a positive value.
  static std::string GetModifiersString(float value, bool isPercent);
  static bool IsShownAsPercent(StatType stat);

 private:
  void Unsubscribe();

  eng::Ref<CharacterAttributePanel> subscribedPanel_;
  eng::Ref<CollectionBuffService> subscribedCollection_;
};

}  // namespace game
