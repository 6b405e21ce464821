/*
 * Loads a map's action rule, links its references to other assets and hands out its enemy
 * templates. Read stores the numbers as authored, even those out of range, because the clamps sit
 * in the header's accessors. Resolve covers the enemy pool and the search drop table, the two
 * members that point to other assets.
 */
#include "game/Maps/MapActionRuleSO.h"

#include <string>

#include "engine/io/AssetReader.h"
#include "engine/io/AssetResolver.h"

namespace game {

// A reference that yields null is left out, so the result can be shorter than enemyPool and the
// indexes of the two need not match.
std::vector<std::shared_ptr<CharacterStatTemplateSO>> MapActionRuleSO::EnemyPoolTemplates() const {
  std::vector<std::shared_ptr<CharacterStatTemplateSO>> pool;
  for (const auto& ref : enemyPool)
    if (auto t = ref.get()) pool.push_back(std::move(t));
  return pool;
}

void MapActionRuleSO::Read(const eng::Json& /*json*/, eng::AssetReader& reader) {
  reader.Read("alwaysShowSearchButton", alwaysShowSearchButton);
  reader.Read("searchButtonText", searchButtonText);
  reader.Read("minEnemySquadPerNode", minEnemySquadPerNode);
  reader.Read("maxEnemySquadPerNode", maxEnemySquadPerNode);
  reader.Read("includeStartNodeForEnemyAllocation", includeStartNodeForEnemyAllocation);
  reader.Read("minEnemySquadsPerMap", minEnemySquadsPerMap);
  reader.Read("minEnemyNodesPerMap", minEnemyNodesPerMap);
  reader.Read("squadQuotas", squadQuotas);
  reader.Read("enemyPool", enemyPool);
  reader.Read("minEnemyLevel", minEnemyLevel);
  reader.Read("maxEnemyLevel", maxEnemyLevel);
  reader.Read("normalLevelOffsetRange", normalLevelOffsetRange);
  reader.Read("eliteLevelOffsetRange", eliteLevelOffsetRange);
  reader.Read("bossLevelOffsetRange", bossLevelOffsetRange);
  reader.Read("searchDropTable", searchDropTable);
  reader.Read("searchDropCountRange", searchDropCountRange);
  // Each end is tested on its own and only warned about. A range of -1 to 80 gives two warnings
  // and stays stored as written; SearchDropCountRange() then returns 0 to 64.
  for (int32_t end : {searchDropCountRange.x, searchDropCountRange.y})
    if (end < 0 || end > kMaxSearchDropCount)
      reader.Warn("searchDropCountRange",
                  "outside 0.." + std::to_string(kMaxSearchDropCount) + ", clamped");
}

void MapActionRuleSO::Resolve(eng::AssetResolver& resolver) {
  resolver.Resolve(enemyPool, "enemyPool");
  resolver.Resolve(searchDropTable, "searchDropTable");
}

}  // namespace game
