/*
 * Holds the lookup and the JSON reading for the rarity weights of upgrade stones. The weights are
 * relative shares and need not add up to 100.
 */
#include "game/BlackMarket/UpgradeStoneRarityWeights.h"

namespace game {

int32_t UpgradeStoneRarityWeights::GetWeight(Rarity rarity) const {
  switch (rarity) {
    case Rarity::Common:
      return common;
    case Rarity::Uncommon:
      return uncommon;
    case Rarity::Rare:
      return rare;
    case Rarity::Epic:
      return epic;
    case Rarity::Legendary:
      return legendary;
  }
  // An unknown rarity gets no share, so the weighted draw passes over it.
  return 0;
}

void ReadJson(const eng::Json& json, UpgradeStoneRarityWeights& out) {
  eng::JsonRead(json, "common", out.common);
  eng::JsonRead(json, "uncommon", out.uncommon);
  eng::JsonRead(json, "rare", out.rare);
  eng::JsonRead(json, "epic", out.epic);
  eng::JsonRead(json, "legendary", out.legendary);
}

}  // namespace game
