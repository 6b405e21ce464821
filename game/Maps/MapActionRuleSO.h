#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Maps/MapDropTableSO.h"
#include "game/Maps/MapEnemySquadQuota.h"
#include "game/Maps/MapIntRange.h"

namespace game {

// A map's rule for one run: the search button, how enemy squads are spread over the nodes and
// how strong they are. The properties apply the clamps; the fields keep what was authored.
class MapActionRuleSO : public eng::Asset {
 public:
  bool alwaysShowSearchButton = true;
  std::string searchButtonText = "Search";
  int32_t minEnemySquadPerNode = 0;
  int32_t maxEnemySquadPerNode = 2;
  bool includeStartNodeForEnemyAllocation = true;
  int32_t minEnemySquadsPerMap = 0;
  int32_t minEnemyNodesPerMap = 0;
  std::vector<MapEnemySquadQuota> squadQuotas;
  // Templates squads draw from when a composition rule names none.
  std::vector<eng::AssetRef<CharacterStatTemplateSO>> enemyPool;
  int32_t minEnemyLevel = 1;
  int32_t maxEnemyLevel = 5;
  MapIntRange normalLevelOffsetRange{0, 0};
  MapIntRange eliteLevelOffsetRange{1, 2};
  MapIntRange bossLevelOffsetRange{2, 4};
  // What a search finds: the table rolled and how many items a search aims for (inclusive).
  eng::AssetRef<MapDropTableSO> searchDropTable;
  MapIntRange searchDropCountRange{1, 3};
  // Far above any authored count; keeps a typo from making a search roll without end.
  static constexpr int32_t kMaxSearchDropCount = 64;

  int32_t MinEnemySquadPerNode() const { return std::max(0, minEnemySquadPerNode); }
  int32_t MaxEnemySquadPerNode() const {
    return std::max(MinEnemySquadPerNode(), maxEnemySquadPerNode);
  }
  int32_t MinEnemySquadsPerMap() const { return std::max(0, minEnemySquadsPerMap); }
  int32_t MinEnemyNodesPerMap() const { return std::max(0, minEnemyNodesPerMap); }
  int32_t MinEnemyLevel() const { return std::max(1, minEnemyLevel); }
  int32_t MaxEnemyLevel() const { return std::max(MinEnemyLevel(), maxEnemyLevel); }
  MapIntRange NormalLevelOffsetRange() const { return NormalizeRange(normalLevelOffsetRange); }
  MapIntRange EliteLevelOffsetRange() const { return NormalizeRange(eliteLevelOffsetRange); }
  MapIntRange BossLevelOffsetRange() const { return NormalizeRange(bossLevelOffsetRange); }
  // Ordered, each end within [0, kMaxSearchDropCount].
  MapIntRange SearchDropCountRange() const {
    const MapIntRange r = NormalizeRange(searchDropCountRange);
    return {std::clamp(r.x, 0, kMaxSearchDropCount), std::clamp(r.y, 0, kMaxSearchDropCount)};
  }

  // The pair ordered so that x is the smaller value.
  static MapIntRange NormalizeRange(MapIntRange range) {
    return {std::min(range.x, range.y), std::max(range.x, range.y)};
  }

  // The enemy pool as templates (empty entries dropped).
  std::vector<std::shared_ptr<CharacterStatTemplateSO>> EnemyPoolTemplates() const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;
};

}  // namespace game
