/*
 * Turns the whole save payload into JSON text and back. ToJsonText sizes a buffer and runs
 * WriteJson over it, which descends into the nested records; Parse goes the other way, building a
 * tree and handing it to FromJson. FormatSaveTime is a separate helper that makes a timestamp
 * string.
 */
#include "game/SaveSystem/GameSaveData.h"

#include <cstddef>
#include <cstdio>

#include "game/SaveSystem/SaveJson.h"

namespace game {

void GameSaveData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("saveVersion", saveVersion);
  writer.Field("saveTimeUtc", saveTimeUtc);
  writer.Field("account", account);
  writer.Field("resources", resources);
  writer.Field("characters", characters);
  writer.Field("activeParty", activeParty);
  writer.Field("inventory", inventory);
  writer.Field("buildings", buildings);
  writer.Field("progress", progress);
  writer.Field("collectedBuildingMaterials", collectedBuildingMaterials);
  writer.EndObject();
}

eng::Json GameSaveData::ToJson() const { return savejson::ToTree(*this); }

GameSaveData GameSaveData::FromJson(const eng::Json& json) {
  GameSaveData data;
  eng::JsonRead(json, "saveVersion", data.saveVersion);
  eng::JsonRead(json, "saveTimeUtc", data.saveTimeUtc);
  eng::JsonRead(json, "account", data.account);
  eng::JsonRead(json, "resources", data.resources);
  eng::JsonRead(json, "characters", data.characters);
  eng::JsonRead(json, "activeParty", data.activeParty);
  eng::JsonRead(json, "inventory", data.inventory);
  eng::JsonRead(json, "buildings", data.buildings);
  eng::JsonRead(json, "progress", data.progress);
  eng::JsonRead(json, "collectedBuildingMaterials", data.collectedBuildingMaterials);
  return data;
}

std::string GameSaveData::ToJsonText() const {
  // Room for the whole text up front (some hundred bytes per item, affix and piece of
  // equipment), so that it is not copied as it grows.
  std::size_t entries = 8 + resources.size() + characters.size() + buildings.size();
  // Counts one entry per item plus one per affix: an item with 3 affixes and 1 trait affix adds 5.
  const auto count = [&entries](const auto& pieces) {
    for (const auto& piece : pieces)
      entries += 1 + piece.affixes.size() + piece.traitAffixes.size();
  };
  for (const CharacterSaveData& hero : characters) count(hero.equipments);
  count(inventory.bag.items);
  for (const auto* pages :
       {&inventory.consumablePages, &inventory.equipmentPages, &inventory.materialPages,
        &inventory.buildingMaterialPages, &inventory.questItemPages, &inventory.miscellaneousPages})
    for (const InventoryPageSaveData& page : *pages) count(page.items);
  std::string text;
  // With 20 entries this reserves 1024 + 2000 = 3024 bytes. It is only an estimate; a longer text
  // still grows as usual.
  text.reserve(1024 + 100 * entries);
  eng::JsonWriter writer(text);
  WriteJson(writer);
  return text;
}

std::optional<GameSaveData> GameSaveData::Parse(std::string_view text) {
  eng::Json json;
  // A false return means there is no record, whereas malformed text leaves as an exception.
  if (!savejson::ParseRoot(text, json, "save data")) return std::nullopt;
  return FromJson(json);
}

std::string GameSaveData::FormatSaveTime(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  using Ticks = duration<int64_t, std::ratio<1, 10'000'000>>;
  // Ticks are 100 ns. Rounding down rather than towards zero keeps the time of day below
  // non-negative even for moments before 1970.
  auto ticks = floor<Ticks>(time);
  auto day = floor<days>(ticks);
  year_month_day date{day};
  hh_mm_ss<Ticks> clock{ticks - day};
  char buffer[48];
  // The fraction is padded to seven digits, so half a second, 5,000,000 ticks, prints as
  // ".5000000Z" and 42 ticks as ".0000042Z". A four-digit year gives 28 characters.
  std::snprintf(buffer, sizeof(buffer), "%04d-%02u-%02uT%02d:%02d:%02d.%07lldZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()),
                static_cast<long long>(clock.subseconds().count()));
  return buffer;
}

void ReadJson(const eng::Json& json, GameSaveData& out) { out = GameSaveData::FromJson(json); }

}  // namespace game
