#pragma once

#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "game/Maps/MapConfigSO.h"
#include "game/Maps/MapSelectionEntry.h"

namespace game {

// The authored map list of the expedition screen, one entry per map button in order. Every
// map id it names (a map's own and each difficulty's) must be a profile of `mapConfig`, so a
// button can never enter a map the controller cannot open; the loader refuses blank or
// repeated map ids, an empty list and a default difficulty outside the list (a negative or
// too large index would only be clamped on screen, so it is taken as a typing error).
class MapSelectionSO : public eng::Asset {
 public:
  eng::AssetRef<MapConfigSO> mapConfig;
  std::vector<MapSelectionEntry> maps;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;
};

}  // namespace game
