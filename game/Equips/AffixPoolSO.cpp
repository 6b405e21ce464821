#include "game/Equips/AffixPoolSO.h"

namespace game {

void ReadJson(const eng::Json& json, AffixDefinition& definition) {
  eng::JsonRead(json, "affixId", definition.affixId);
  eng::JsonRead(json, "targetStat", definition.targetStat);
  eng::JsonRead(json, "modType", definition.modType);
  eng::JsonRead(json, "minValue", definition.minValue);
  eng::JsonRead(json, "maxValue", definition.maxValue);
  eng::JsonRead(json, "scaleByStoneQuality", definition.scaleByStoneQuality);
  eng::JsonRead(json, "weight", definition.weight);
  eng::JsonRead(json, "tier", definition.tier);
  eng::JsonRead(json, "minRarity", definition.minRarity);
  eng::JsonRead(json, "maxRarity", definition.maxRarity);
}

void AffixPoolSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  (void)reader;
  eng::JsonRead(json, "allowDuplicateStats", allowDuplicateStats);
  eng::JsonRead(json, "affixes", affixes);
}

}  // namespace game
