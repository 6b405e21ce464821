/*
 * Keeps four text labels in step with one stat of the shown character. Enabling registers the same
 * refresh method with the panel and the collection service, remembers which objects it registered
 * with, and refreshes once; disabling undoes exactly those registrations. A refresh reads the
 * stat, turns each modifier source into a difference from the base value and passes the numbers
 * through the two static formatters.
 */
#include "game/UI/AttributeItemUI.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Text.h"
#include "engine/ui/TextLabel.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStats.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/UI/CharacterAttributePanel.h"

namespace game {

void AttributeItemUI::OnEnable() {
  // Dropping earlier registrations first keeps a repeated enable from adding the handler twice.
  Unsubscribe();
  if (CharacterAttributePanel* panel = characterAttributePanel.Get()) {
    panel->OnWeaponChanged.Add(this, &AttributeItemUI::UpdateAttributeItem);
    subscribedPanel_ = panel;
  }
  if (CollectionBuffService* collection = collectionBuffService.Get()) {
    collection->OnCollectionChanged.Add(this, &AttributeItemUI::UpdateAttributeItem);
    subscribedCollection_ = collection;
  }
  UpdateAttributeItem();
}

void AttributeItemUI::OnDisable() { Unsubscribe(); }

void AttributeItemUI::Unsubscribe() {
  // Works from the remembered object, since the public reference may have been reassigned after
  // enabling.
  if (CharacterAttributePanel* panel = subscribedPanel_.Get()) {
    panel->OnWeaponChanged.Remove(this, &AttributeItemUI::UpdateAttributeItem);
  }
  subscribedPanel_.Reset();
  if (CollectionBuffService* collection = subscribedCollection_.Get()) {
    collection->OnCollectionChanged.Remove(this, &AttributeItemUI::UpdateAttributeItem);
  }
  subscribedCollection_.Reset();
}

bool AttributeItemUI::IsShownAsPercent(StatType stat) {
  return stat == StatType::CriticalRate || stat == StatType::CriticalDamage ||
         stat == StatType::DodgeRate;
}

void AttributeItemUI::UpdateAttributeItem() {
  const CharacterAttributePanel* panel = characterAttributePanel.Get();
  // Without a panel, character or stats the labels keep their last text.
  if (panel == nullptr || !panel->character || panel->character->Stats() == nullptr) return;
  const CharacterStat* stat = panel->character->Stats()->GetStat(statType);
  if (stat == nullptr) return;
  float base = stat->BaseValue;
  // Subtracting the base leaves only this source's share: a base of 100 that reads 115 with
  // equipment gives 15.
  float equipment = stat->GetValueWithSourceType(StatModSourceType::Equipment) - base;
  float collection = stat->GetValueWithSourceType(StatModSourceType::Collection) - base;
  float total = stat->GetValue();
  const bool percent = IsShownAsPercent(statType);
  if (percent) {
    base *= 100;
    equipment *= 100;
    collection *= 100;
    total *= 100;
  }
  if (BasestatValueText) BasestatValueText->SetText(FormatValue(base, percent));
  if (EquipModifyValueText) EquipModifyValueText->SetText(GetModifiersString(equipment, percent));
  if (CollectionModifyValueText) {
    CollectionModifyValueText->SetText(GetModifiersString(collection, percent));
  }
  if (TotalValueText) TotalValueText->SetText(FormatValue(total, percent));
}

std::string AttributeItemUI::FormatValue(float value, bool isPercent) {
  const float whole = eng::RoundHalfEven(value);
  // A rate of 0.125 arrives here as 12.5 and shows as 12, the even neighbour; a plain 12.5 shows
  // as 12.50.
  if (isPercent || eng::Approximately(value, whole)) {
    // Beyond what a 64-bit integer holds (or not a number) the fixed form still reads.
    if (!(std::fabs(whole) < 9.0e18f)) return eng::Text::FormatFixed(value, 0);
    return std::to_string(static_cast<long long>(whole));
  }
  return eng::Text::FormatFixed(value, 2);
}

std::string AttributeItemUI::GetModifiersString(float value, bool isPercent) {
  if (std::isnan(value) || value == 0.0f) return {};
  const std::string shown = FormatValue(value, isPercent);
  // A negative value brings its own minus sign. A percent share of 0.4 is not zero, so it shows as
  // +0.
  return value > 0 ? "+" + shown : shown;
}

}  // namespace game
