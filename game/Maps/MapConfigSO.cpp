/*
 * Loads the map controller's settings and checks them in two passes. Read takes the fields from
 * JSON and rejects what can be judged from the config alone, such as repeated ids or a default
 * that leads nowhere. Resolve then links the references and compares each action rule with the
 * enemy database, which needs the linked objects. Faults in a profile are reported under its index
 * in mapProfiles.
 */
#include "game/Maps/MapConfigSO.h"

#include <unordered_set>

#include "engine/core/Text.h"
#include "engine/io/AssetReader.h"
#include "engine/io/AssetResolver.h"
#include "engine/io/JsonValues.h"

namespace game {

void ReadJson(const eng::Json& json, MapProfileEntry& entry) {
  eng::JsonRead(json, "mapId", entry.mapId);
  eng::JsonRead(json, "mapDefinition", entry.mapDefinition);
  eng::JsonRead(json, "actionRule", entry.actionRule);
  eng::JsonRead(json, "backgroundTint", entry.backgroundTint);
}

void ReadJson(const eng::Json& json, MapNodeIconSet& icons) {
  eng::JsonRead(json, "normal", icons.normal);
  eng::JsonRead(json, "hidden", icons.hidden);
  eng::JsonRead(json, "evac", icons.evac);
  eng::JsonRead(json, "start", icons.start);
  eng::JsonRead(json, "team", icons.team);
  eng::JsonRead(json, "enemy", icons.enemy);
}

void MapConfigSO::Read(const eng::Json& /*json*/, eng::AssetReader& reader) {
  reader.Read("mapProfiles", mapProfiles);
  reader.Read("defaultMapId", defaultMapId);
  reader.Read("fallbackMapDefinition", fallbackMapDefinition);
  reader.Read("fallbackActionRule", fallbackActionRule);
  reader.Read("enemyDatabase", enemyDatabase);
  reader.Read("nodeIcons", nodeIcons);
  reader.ReadAtLeast("fogRevealRadius", fogRevealRadius, 0);
  reader.ReadAtLeast("teamMoveSpeed", teamMoveSpeed, 0.f);
  reader.ReadAtLeast("nodeStopDuration", nodeStopDuration, 0.f);
  reader.Read("testHigh", testHigh);
  reader.ReadAtLeast("mapBoundsPadding", mapBoundsPadding, 0.f);
  reader.Read("mapEdgeOutsideViewport", mapEdgeOutsideViewport);
  // Collects the profile ids to find repeats in the loop, then serves the check of the default id
  // after it.
  std::unordered_set<std::string> ids;
  for (size_t i = 0; i < mapProfiles.size(); ++i) {
    const std::string at = "mapProfiles[" + std::to_string(i) + "]";
    if (eng::Text::IsBlank(mapProfiles[i].mapId)) reader.Fail(at + ".mapId", "blank map id");
    // The comparison is exact, so "park" and "Park" count as two different ids.
    if (!ids.insert(mapProfiles[i].mapId).second)
      reader.Fail(at + ".mapId", "map id '" + mapProfiles[i].mapId + "' is listed twice");
    if (!mapProfiles[i].mapDefinition.HasId())
      reader.Fail(at + ".mapDefinition", "a profile needs a map definition");
  }
  // A default id without a profile is accepted as long as a fallback definition is named.
  if (!ids.count(defaultMapId) && !fallbackMapDefinition.HasId())
    reader.Fail("defaultMapId", "names no map profile: '" + defaultMapId + "'");
}

void MapConfigSO::Resolve(eng::AssetResolver& resolver) {
  resolver.Resolve(fallbackMapDefinition, "fallbackMapDefinition");
  resolver.Resolve(fallbackActionRule, "fallbackActionRule");
  resolver.Resolve(enemyDatabase, "enemyDatabase");
  // Fetched only after enemyDatabase is resolved, since checkRule tests nothing when this pointer
  // is null.
  const auto database = enemyDatabase.get();
  auto checkRule = [&](const std::shared_ptr<MapActionRuleSO>& rule, const std::string& at) {
    // A profile may go without an action rule, so a null rule is no error here.
    if (!rule || !database) return;
    for (size_t q = 0; q < rule->squadQuotas.size(); ++q) {
      const std::string& squadId = rule->squadQuotas[q].squadId;
      // A quota may name a composition by its id or by its display name, in either case ignoring
      // upper and lower case.
      bool found = false;
      for (const auto& c : database->squadCompositions)
        found = found || eng::Text::EqualsIgnoreCase(c.compositionId, squadId) ||
                eng::Text::EqualsIgnoreCase(c.compositionName, squadId);
      if (!found)
        resolver.Error(at, "rule '" + rule->id + "' quota " + std::to_string(q) +
                               " names unknown squad '" + squadId + "'");
    }
    for (const auto& member : rule->enemyPool) {
      bool inCatalogue = false;
      // Compares the ids held by the references, so the database's own enemy references need not
      // be linked yet.
      for (const auto& ref : database->enemies) inCatalogue = inCatalogue || ref.id == member.id;
      if (!inCatalogue)
        resolver.Error(at, "rule '" + rule->id + "' pool enemy '" + member.id +
                               "' is not in the enemy database");
    }
  };
  for (size_t i = 0; i < mapProfiles.size(); ++i) {
    const std::string at = "mapProfiles[" + std::to_string(i) + "]";
    resolver.Resolve(mapProfiles[i].mapDefinition, at + ".mapDefinition");
    resolver.Resolve(mapProfiles[i].actionRule, at + ".actionRule");
    // The rule must be resolved by the line before. A rule shared by two profiles is checked
    // twice, and its errors appear under both paths.
    checkRule(mapProfiles[i].actionRule.get(), at + ".actionRule");
  }
  checkRule(fallbackActionRule.get(), "fallbackActionRule");
}

}  // namespace game
