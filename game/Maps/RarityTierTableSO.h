#pragma once

#include <vector>

#include "engine/io/Asset.h"
#include "game/Maps/RarityTierDefinition.h"

namespace game {

// Rarity rates per luck tier. A request picks the tier whose level is nearest (ties go to the
// first listed), so luck beyond the highest tier uses the highest one.
class RarityTierTableSO : public eng::Asset {
 public:
  std::vector<RarityTierDefinition> tiers;

  const std::vector<RarityTierDefinition>& Tiers() const { return tiers; }
  // Levels below 1 count as 1; false only for an empty list.
  bool TryGetTierByLevel(int requestedLevel, const RarityTierDefinition*& tier) const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
