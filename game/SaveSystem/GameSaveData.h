#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"
#include "game/SaveSystem/ActivePartySaveData.h"
#include "game/SaveSystem/BuildingSaveData.h"
#include "game/SaveSystem/CharacterSaveData.h"
#include "game/SaveSystem/CollectedMaterialSaveData.h"
#include "game/SaveSystem/GameProgressSaveData.h"
#include "game/SaveSystem/InventorySaveData.h"
#include "game/SaveSystem/ResourceSaveData.h"
#include "game/SaveSystem/SaveAccountData.h"

namespace game {

// The save payload: the whole progress of one account.
struct GameSaveData {
  int32_t saveVersion = 1;  // written as 1, never checked
  std::string saveTimeUtc;  // round-trip UTC form; never read back
  SaveAccountData account;
  std::vector<ResourceSaveData> resources;    // in ResourceType order
  std::vector<CharacterSaveData> characters;  // in roster order
  ActivePartySaveData activeParty;
  InventorySaveData inventory;
  std::vector<BuildingSaveData> buildings;
  GameProgressSaveData progress;
  // Collected materials and the bonuses they grant outlive a restart; older files read as none.
  std::vector<CollectedMaterialSaveData> collectedBuildingMaterials;

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static GameSaveData FromJson(const eng::Json& json);
  // Compact JSON, keys in declaration order.
  std::string ToJsonText() const;
  // No record for blank text or a JSON null; throws eng::JsonError on malformed text, a root that
  // is not an object, or a value of the wrong type.
  static std::optional<GameSaveData> Parse(std::string_view text);

  // "yyyy-MM-ddTHH:mm:ss.fffffffZ" in universal time.
  static std::string FormatSaveTime(std::chrono::system_clock::time_point time);

  bool operator==(const GameSaveData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, GameSaveData& out);

}  // namespace game
