#pragma once

#include <vector>

#include "engine/io/Asset.h"
#include "game/SysResources/ResourceType.h"

namespace game {

// Start values and caps of the currencies.
class ResourceConfigSO : public eng::Asset {
 public:
  std::vector<ResourceRule> rules;

  // The first rule of the type; false and an all-zero rule when there is none.
  bool TryGetRule(ResourceType type, ResourceRule& rule) const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

// Registers the currency configuration asset type.
void RegisterResourceAssetTypes();

}  // namespace game
