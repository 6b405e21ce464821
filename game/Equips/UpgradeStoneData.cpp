/*
 * Loads an upgrade stone from JSON and answers what it can do: which class may use it, what
 * quality it rolls and which trait it gives. Loading has two steps: Read stores asset ids only,
 * then Resolve passes those references to the resolver. Trait picks need both steps, while the
 * class check and the quality roll need only Read.
 */
#include "game/Equips/UpgradeStoneData.h"

#include <algorithm>
#include <string>

#include "engine/core/Random.h"
#include "engine/io/AssetResolver.h"
#include "game/Equips/AffixPoolSO.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

void ReadJson(const eng::Json& json, StoneQualityScale& scale) {
  eng::JsonRead(json, "rarity", scale.rarity);
  eng::JsonRead(json, "minMultiplier", scale.minMultiplier);
  eng::JsonRead(json, "maxMultiplier", scale.maxMultiplier);
}

bool UpgradeStoneData::CanUseOnClass(CharacterClass characterClass) const {
  // A general stone ignores targetClass even when one is set.
  if (category == UpgradeStoneCategory::General) return true;
  return targetClass == CharacterClass::None || targetClass == characterClass;
}

float UpgradeStoneData::RollQualityMultiplier() const {
  for (const auto& scale : qualityScales) {
    if (scale.rarity != rarity) continue;
    // Sorting the bounds lets a swapped row work: min 1.5 and max 1.2 still roll between 1.2 and
    // 1.5.
    const float lo = std::min(scale.minMultiplier, scale.maxMultiplier);
    const float hi = std::max(scale.minMultiplier, scale.maxMultiplier);
    return eng::Random::Range(lo, hi);
  }
  return 1.0f;
}

std::shared_ptr<CharacterTraitDefinitionSO> UpgradeStoneData::GetRandomTraitDefinition() const {
  std::vector<std::shared_ptr<CharacterTraitDefinitionSO>> candidates;
  for (const auto& ref : traitPool) {
    if (auto trait = ref.get()) candidates.push_back(std::move(trait));
  }
  if (candidates.empty()) return nullptr;
  return candidates[static_cast<size_t>(
      eng::Random::Range(0, static_cast<int>(candidates.size())))];
}

void UpgradeStoneData::Read(const eng::Json& json, eng::AssetReader& reader) {
  ItemData::Read(json, reader);
  eng::JsonRead(json, "category", category);
  eng::JsonRead(json, "targetClass", targetClass);
  affixPool = {};
  eng::JsonRead(json, "affixPool", affixPool.id);
  traitPool.clear();
  std::vector<std::string> traitIds;
  eng::JsonRead(json, "traitPool", traitIds);
  for (auto& traitId : traitIds) {
    // Empty ids are dropped here, so Resolve can pass on each trait entry unchecked.
    if (traitId.empty()) continue;
    eng::AssetRef<CharacterTraitDefinitionSO> ref;
    ref.id = std::move(traitId);
    traitPool.push_back(std::move(ref));
  }
  eng::JsonRead(json, "qualityScales", qualityScales);
}

void UpgradeStoneData::Resolve(eng::AssetResolver& resolver) {
  ItemData::Resolve(resolver);
  if (!affixPool.id.empty()) resolver.Resolve(affixPool, "affixPool");
  for (auto& ref : traitPool) resolver.Resolve(ref, "traitPool");
}

}  // namespace game
