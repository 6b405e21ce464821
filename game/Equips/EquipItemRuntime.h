#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/Equips/AffixRuntime.h"
#include "game/Equips/TraitAffixRuntime.h"
#include "game/Inventory/EquipmentData.h"
#include "game/Inventory/ItemRuntime.h"

namespace game {

class CharacterTraitDefinitionSO;

// An owned piece of equipment with affixes of its own. Stat and trait affixes share the slots,
// whose number is the rarity index of the definition.
class EquipItemRuntime : public ItemRuntime {
 public:
  static constexpr float DropAffixFillChance = 0.5f;

  EquipItemRuntime(std::shared_ptr<EquipmentData> data, int count);

  // The definition as equipment; null when it is not one.
  const std::shared_ptr<EquipmentData>& EquipData() const { return equipData_; }

  const std::vector<std::shared_ptr<AffixRuntime>>& Affixes() const { return affixes_; }
  const std::vector<std::shared_ptr<TraitAffixRuntime>>& TraitAffixes() const {
    return traitAffixes_;
  }

  static int GetMaxAffixCountByRarity(Rarity rarity);
  int MaxAffixCount() const;
  int CurrentAffixCount() const;
  bool CanAddAffix() const;

  // Adds a stat affix, refusing a second affix on a stat already present.
  bool TryAddAffix(std::shared_ptr<AffixRuntime> affix, std::string& reason);
  bool TryAddAffix(StatType targetStat, float value, StatModType modType, std::string& reason,
                   int tier = 1, std::string affixId = {});
  // The shared add step; forging decides whether a duplicate stat is allowed.
  bool AddStatAffix(std::shared_ptr<AffixRuntime> affix, bool refuseDuplicateStat,
                    std::string& reason);
  bool TryAddTraitAffix(std::shared_ptr<TraitAffixRuntime> traitAffix, std::string& reason);

  // Remove the last affix whose id matches exactly (case-sensitive).
  bool TryRemoveAffix(const std::string& affixId);
  bool TryRemoveTraitAffix(const std::string& affixId);
  bool TryRemoveAffix(StatType targetStat);
  // Removes this very affix object (ids may repeat on one item).
  bool TryRemoveAffix(const std::shared_ptr<AffixRuntime>& affix);
  void ClearAffixes();

  // The definition's fixed bonuses, then one per stat affix.
  std::vector<ItemStatBonus> GetAllBonuses() const;
  // The definition's traits, then each trait affix's trait; repeats possible.
  std::vector<std::shared_ptr<CharacterTraitDefinitionSO>> GetAllTraitDefinitions() const;

  // The runtime itself when it is equipment already; a fresh equipment runtime with the same
  // definition, count, rotation and cell for an equipment definition; otherwise null.
  static std::shared_ptr<EquipItemRuntime> From(const std::shared_ptr<ItemRuntime>& runtime);

 private:
  std::shared_ptr<EquipmentData> equipData_;
  std::vector<std::shared_ptr<AffixRuntime>> affixes_;
  std::vector<std::shared_ptr<TraitAffixRuntime>> traitAffixes_;
};

}  // namespace game
