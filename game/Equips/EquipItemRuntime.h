#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/Common/CharacterClass.h"
#include "game/Equips/AffixRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/Equips/TraitAffixRuntime.h"
#include "game/Items/ItemRuntime.h"

namespace game {

class AffixPoolSO;
class CharacterTraitDefinitionSO;
class UpgradeStoneData;
struct AffixDefinition;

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
  // For restoring saved affixes: forging can leave two affixes on one stat, and a saved affix
  // must come back, so only the duplicate-stat check is skipped.
  bool TryRestoreAffix(std::shared_ptr<AffixRuntime> affix, std::string& reason);

  // Rolls stat affixes into the free slots (each slot filled with chance DropAffixFillChance, up
  // to 8 tries); a rolled item never carries two affixes on one stat. Returns how many were added.
  int RollAffixes(const AffixPoolSO* pool, bool clearExisting);
  // Forges one affix with a stone for a character of the class; the trait pool takes precedence.
  bool TryAddAffixFromStone(const UpgradeStoneData* stone, CharacterClass targetClass,
                            std::string& reason);

  // Percent values, the attack speed stats and percent-like stats keep their decimals.
  static bool ShouldKeepDecimalAffixValue(const AffixDefinition& definition);
  // Rounds whole-number affixes half to even and lifts a result of 0 or less to the smallest
  // allowed value, unless the definition's maximum is itself 0 or less. Null keeps the value.
  static float NormalizeRolledAffixValue(const AffixDefinition* definition, float value);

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
