/*
 * Loads the list of selectable maps and checks it in two passes. Read works on the list alone: it
 * must have entries, unblank and distinct map ids, and default difficulties within range. Resolve
 * then needs the map configuration, since it compares the ids with that asset's profiles.
 */
#include "game/Maps/MapSelectionSO.h"

#include <string>
#include <unordered_set>

#include "engine/core/Text.h"
#include "engine/io/AssetReader.h"
#include "engine/io/AssetResolver.h"

namespace game {

void MapSelectionSO::Read(const eng::Json& /*json*/, eng::AssetReader& reader) {
  reader.Read("mapConfig", mapConfig);
  reader.Read("maps", maps);
  if (maps.empty()) reader.Fail("maps", "the map list is empty");
  std::unordered_set<std::string> ids;
  for (size_t i = 0; i < maps.size(); ++i) {
    const MapSelectionEntry& entry = maps[i];
    const std::string at = "maps[" + std::to_string(i) + "]";
    if (eng::Text::IsBlank(entry.mapId)) reader.Fail(at + ".mapId", "blank map id");
    // The insert reports false when the id is already in the set, so the later of two equal
    // entries is the one named.
    if (!ids.insert(entry.mapId).second)
      reader.Fail(at + ".mapId", "map id '" + entry.mapId + "' is listed twice");
    const auto count = static_cast<int32_t>(entry.difficulties.size());
    // An entry without difficulties skips this check, whatever its index; with three difficulties
    // 0 to 2 pass and 3 fails.
    if (count > 0 && (entry.defaultDifficultyIndex < 0 || entry.defaultDifficultyIndex >= count))
      reader.Fail(at + ".defaultDifficultyIndex",
                  "outside the " + std::to_string(count) + " difficulties");
  }
}

void MapSelectionSO::Resolve(eng::AssetResolver& resolver) {
  resolver.Resolve(mapConfig, "mapConfig");
  const auto config = mapConfig.get();
  if (!config) {
    resolver.Error("mapConfig", "the map list needs the map configuration it enters");
    return;
  }
  const auto check = [&](const std::string& mapId, const std::string& at) {
    // An entry's own blank id passes here as well, because Read has already failed it.
    if (eng::Text::IsBlank(mapId)) return;  // a blank difficulty id enters its map's own id
    for (const auto& profile : config->mapProfiles)
      if (profile.mapId == mapId) return;
    resolver.Error(at, "map id '" + mapId + "' is not a profile of '" + config->id + "'");
  };
  for (size_t i = 0; i < maps.size(); ++i) {
    const std::string at = "maps[" + std::to_string(i) + "]";
    check(maps[i].mapId, at + ".mapId");
    for (size_t d = 0; d < maps[i].difficulties.size(); ++d)
      check(maps[i].difficulties[d].mapId, at + ".difficulties[" + std::to_string(d) + "].mapId");
  }
}

}  // namespace game
