#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/io/Asset.h"
#include "game/Common/StatType.h"
#include "game/Items/ItemData.h"

namespace game {

// One stat affix that a pool can roll. A blank id or a weight of 0 or less is never drawn.
struct AffixDefinition {
  std::string affixId = "Affix_Attack_Flat";
  StatType targetStat = StatType::Attack;
  StatModType modType = StatModType::Flat;
  // Roll bounds; either order works.
  float minValue = 1.0f;
  float maxValue = 5.0f;
  bool scaleByStoneQuality = true;
  int32_t weight = 1;
  int32_t tier = 1;
  Rarity minRarity = Rarity::Rare;
  Rarity maxRarity = Rarity::Legendary;
};

void ReadJson(const eng::Json& json, AffixDefinition& definition);

// The stat affixes that equipment rolls or that an upgrade stone forges.
class AffixPoolSO : public eng::Asset {
 public:
  using StatSet = std::set<StatType>;

  bool allowDuplicateStats = false;
  std::vector<AffixDefinition> affixes;

  bool AllowDuplicateStats() const { return allowDuplicateStats; }
  const std::vector<AffixDefinition>& Affixes() const { return affixes; }

  // Weighted draw among the definitions for the rarity whose stat is not excluded (one integer
  // draw); null when nothing qualifies. The pointer lives as long as the pool.
  const AffixDefinition* GetRandomDefinition(Rarity rarity, const StatSet* excludedStats) const;

  // A whole-number roll for Flat non-percent-like stats, a hundredths roll otherwise (bounds up to
  // 1 in magnitude are fractions, larger ones percent numbers); 0 for null.
  static float RollValue(const AffixDefinition* definition);

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
