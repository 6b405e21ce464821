#pragma once

#include <memory>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "game/Buildings/BuildingDefinitionSO.h"
#include "game/Items/ItemData.h"

namespace game {

// The base as authored: its buildings in display order, each with the sub type of its
// collectible building materials (None: no collection), and the items unlocked from the start.
class BuildingCatalogSO : public eng::Asset {
 public:
  struct Entry {
    eng::AssetRef<BuildingDefinitionSO> definition;
    ItemSubType collectibleSubType = ItemSubType::None;
  };

  std::vector<Entry> buildings;
  std::vector<eng::AssetRef<ItemData>> defaultUnlockedItems;

  std::vector<std::shared_ptr<BuildingDefinitionSO>> Definitions() const;
  std::vector<std::shared_ptr<ItemData>> DefaultUnlockedItems() const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;
};

void ReadJson(const eng::Json& json, BuildingCatalogSO::Entry& out);

}  // namespace game
