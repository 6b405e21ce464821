/*
 * Loads one building with its levels and answers questions about them. Read checks that the level
 * numbers run from 1 upwards without gaps or repeats, in whatever order they were authored, and
 * Resolve then handles the item references inside each level. The lookups search by level number
 * first, so authored order does not matter to them.
 */
#include "game/Buildings/BuildingDefinitionSO.h"

#include <algorithm>
#include <vector>

#include "engine/core/Text.h"
#include "engine/io/AssetReader.h"
#include "engine/io/AssetResolver.h"

namespace game {

const std::string& BuildingDefinitionSO::DisplayName() const {
  return eng::Text::IsBlank(displayName) ? name : displayName;
}

int32_t BuildingDefinitionSO::InitialLevel() const {
  // An authored 9 with a MaxLevel() of 5 starts at 5, and a negative value starts at 0, a level
  // for which GetLevelConfig has no entry.
  return std::clamp(initialLevel, 0, MaxLevel());
}

int32_t BuildingDefinitionSO::HighestLevel() const {
  int32_t highest = MaxLevel();
  // Looks at the numbers as well as at MaxLevel(): with a maximum of 3 and levels numbered 1, 2
  // and 5 the result is 5.
  for (const BuildingLevelConfig& config : levels) highest = std::max(highest, config.level);
  return highest;
}

// The returned pointer refers into levels and is valid only while that vector is unchanged. Null
// means that the level is 0 or less, or that no entry covers it.
const BuildingLevelConfig* BuildingDefinitionSO::GetLevelConfig(int32_t level) const {
  if (level <= 0) return nullptr;
  for (const BuildingLevelConfig& config : levels) {
    if (config.level == level) return &config;
  }
  // Falls back to the position when no entry carries the number: level 2 then means the second
  // entry. This relies on MaxLevel() not exceeding the number of entries.
  if (level <= MaxLevel()) return &levels[static_cast<size_t>(level - 1)];
  return nullptr;
}

void BuildingDefinitionSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  reader.Read("buildingId", buildingId);
  reader.Read("displayName", displayName);
  reader.Read("initialLevel", initialLevel);
  reader.Read("levels", levels);
  reader.Read("name", name);
  // The asset id stands in for a missing name, which DisplayName in turn falls back on when
  // displayName is blank.
  if (name.empty()) name = id;
  (void)json;

  if (eng::Text::IsBlank(buildingId)) reader.Fail("buildingId", "a building needs an id");
  // One slot more than there are levels, so that a level number can be used as the index directly;
  // slot 0 stays unused.
  std::vector<bool> seen(levels.size() + 1, false);
  for (size_t i = 0; i < levels.size(); ++i) {
    const BuildingLevelConfig& config = levels[i];
    const std::string key = "levels[" + std::to_string(i) + "]";
    // The range tests must come before the lookup, since they keep a bad number from being used as
    // an index. Three entries numbered 3, 1, 2 pass, while 1, 2, 2 fails at the third.
    if (config.level < 1 || config.level > MaxLevel() || seen[static_cast<size_t>(config.level)]) {
      reader.Fail(key + ".level", "levels must be exactly 1.." + std::to_string(MaxLevel()) +
                                      " with none missing or repeated, got " +
                                      std::to_string(config.level));
    }
    seen[static_cast<size_t>(config.level)] = true;
    if (config.goldCost < 0) reader.Fail(key + ".goldCost", "a gold cost cannot be negative");
  }
}

void BuildingDefinitionSO::Resolve(eng::AssetResolver& resolver) {
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string key = "levels[" + std::to_string(i) + "]";
    BuildingLevelConfig& config = levels[i];
    for (size_t k = 0; k < config.materialCosts.size(); ++k) {
      resolver.Resolve(config.materialCosts[k].item,
                       key + ".materialCosts[" + std::to_string(k) + "].item");
    }
    resolver.Resolve(config.unlockItems, key + ".unlockItems");
  }
}

}  // namespace game
