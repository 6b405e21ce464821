/*
 * Loads the currency rules from JSON and finds one by scanning them in list order, so the first
 * match wins.
 */
#include "game/SysResources/ResourceConfigSO.h"

#include "engine/io/AssetDatabase.h"

namespace game {

void ReadJson(const eng::Json& json, ResourceRule& rule) {
  eng::JsonRead(json, "type", rule.type);
  eng::JsonRead(json, "initialValue", rule.initialValue);
  eng::JsonRead(json, "maxValue", rule.maxValue);
}

bool ResourceConfigSO::TryGetRule(ResourceType type, ResourceRule& rule) const {
  for (const auto& candidate : rules) {
    if (candidate.type == type) {
      rule = candidate;
      return true;
    }
  }
  // Overwrites what the caller passed in, so a miss leaves no stale cap behind. The type then
  // reads Gold, whichever type was asked for.
  rule = ResourceRule{};
  return false;
}

void ResourceConfigSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  (void)reader;
  eng::JsonRead(json, "rules", rules);
}

void RegisterResourceAssetTypes() {
  eng::AssetDatabase::RegisterType<ResourceConfigSO>("ResourceConfigSO");
}

}  // namespace game
