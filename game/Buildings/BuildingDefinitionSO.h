#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/io/Asset.h"
#include "game/Buildings/BuildingLevelConfig.h"

namespace game {

// One building of the base: its id (compared exactly, case-sensitive), its name and its ordered
// level list. The loader refuses a level list whose levels are not exactly 1..N (a gap or a
// repeated level would let an upgrade charge without raising the level); definitions built in
// code keep the positional fallback of GetLevelConfig for any list.
class BuildingDefinitionSO : public eng::Asset {
 public:
  std::string buildingId;
  std::string displayName;
  int32_t initialLevel = 0;
  std::vector<BuildingLevelConfig> levels;
  // The asset's own name: the display fallback. Defaults to the asset id.
  std::string name;

  const std::string& BuildingId() const { return buildingId; }
  // displayName, or the asset's own name when it is blank.
  const std::string& DisplayName() const;
  int32_t MaxLevel() const { return static_cast<int32_t>(levels.size()); }
  // initialLevel clamped to 0..MaxLevel.
  int32_t InitialLevel() const;
  // The highest level an upgrade can set: MaxLevel, or an entry's own level above it (lists
  // built in code). A saved level is bounded by it.
  int32_t HighestLevel() const;
  std::span<const BuildingLevelConfig> Levels() const { return levels; }

  // The first entry whose level equals L; otherwise, for 1 <= L <= entries, the entry at position
  // L whatever its own level; otherwise none (also for L <= 0).
  const BuildingLevelConfig* GetLevelConfig(int32_t level) const;
  const BuildingLevelConfig* GetNextLevelConfig(int32_t currentLevel) const {
    return GetLevelConfig(currentLevel + 1);
  }

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;
};

}  // namespace game
