#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "game/Characters/EnemyDatabaseConfigSO.h"
#include "game/Maps/MapActionRuleSO.h"
#include "game/Maps/MapDefinitionSO.h"

namespace game {

// One authored map profile: the id a map (or one difficulty of it) is opened by.
struct MapProfileEntry {
  std::string mapId = "park";
  eng::AssetRef<MapDefinitionSO> mapDefinition;
  eng::AssetRef<MapActionRuleSO> actionRule;
  eng::Color backgroundTint = eng::Color::White();
};

void ReadJson(const eng::Json& json, MapProfileEntry& entry);

// Emoji glyphs drawn for the node kinds and the party token.
struct MapNodeIconSet {
  std::string normal = "📍";
  std::string hidden = "❓";
  std::string evac = "🚁";
  std::string start = "⛺";
  std::string team = "🚶";
  std::string enemy = "💀";
};

void ReadJson(const eng::Json& json, MapNodeIconSet& icons);

// The authored settings of the map controller: its profiles, the map opened by default, the
// enemy database the rules draw from, the node icons and the tuning values that differ from
// the code defaults. The loader refuses repeated or blank profile ids, a profile without a
// definition, a default id that names no profile, a quota naming a squad composition the
// enemy database lacks and an enemy pool template outside its catalogue (such a squad could be
// placed but never fought).
class MapConfigSO : public eng::Asset {
 public:
  std::vector<MapProfileEntry> mapProfiles;
  std::string defaultMapId = "park";
  eng::AssetRef<MapDefinitionSO> fallbackMapDefinition;
  eng::AssetRef<MapActionRuleSO> fallbackActionRule;
  eng::AssetRef<EnemyDatabaseConfigSO> enemyDatabase;
  MapNodeIconSet nodeIcons;
  int32_t fogRevealRadius = 1;
  float teamMoveSpeed = 4.5f;
  float nodeStopDuration = 0.2f;
  float testHigh = 0.f;
  float mapBoundsPadding = 2.f;
  eng::Vector2 mapEdgeOutsideViewport{2.5f, 2.5f};

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;
};

}  // namespace game
