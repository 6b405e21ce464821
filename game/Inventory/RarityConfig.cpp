/*
 * Loads a table of rarity colours from JSON and answers colour lookups against it. Loading
 * rebuilds the row list in authored order, and a lookup scans that list from the front, so when a
 * rarity is listed twice the earlier row wins. A malformed row ends the load with an exception.
 */
#include "game/Inventory/RarityConfig.h"

#include <string>

namespace game {

eng::Color RarityConfig::GetColor(Rarity rarity) const {
  for (const auto& row : raritySettings) {
    if (row.rarity == rarity) return row.color;
  }
  return eng::Color::White();
}

namespace {

// A null value matches no branch and yields the white set at the start; a number, boolean or array
// throws.
eng::Color ReadColor(const eng::Json& value, const std::string& key) {
  eng::Color color = eng::Color::White();
  if (value.is_string()) {
    if (!eng::Color::TryParseHex(value.get<std::string>(), color)) {
      throw eng::JsonError(key, "not a colour: " + value.get<std::string>());
    }
  } else if (value.is_object()) {
    eng::JsonRead(value, "r", color.r);
    eng::JsonRead(value, "g", color.g);
    eng::JsonRead(value, "b", color.b);
    eng::JsonRead(value, "a", color.a);
  } else if (!value.is_null()) {
    throw eng::JsonError(key, "expected \"#RRGGBB\" or {r, g, b, a}");
  }
  return color;
}

}  // namespace

void RarityConfig::Read(const eng::Json& json, eng::AssetReader& reader) {
  (void)reader;
  // Cleared before the key is looked up, so JSON without the key leaves an empty table and every
  // lookup gives white.
  raritySettings.clear();
  const eng::Json* it = eng::JsonFind(json, "raritySettings");
  if (!it) return;
  if (!it->is_array()) throw eng::JsonError("raritySettings", "expected an array");
  for (size_t i = 0; i < it->size(); ++i) {
    const auto& row = (*it)[i];
    const std::string key = "raritySettings[" + std::to_string(i) + "]";
    // A skipped row still counts in the index: after a leading null, the next row is reported as
    // raritySettings[1].
    if (row.is_null()) continue;
    if (!row.is_object()) throw eng::JsonError(key, "expected an object");
    RarityData data;
    try {
      eng::JsonRead(row, "rarity", data.rarity);
      eng::JsonRead(row, "displayName", data.displayName);
    } catch (const eng::JsonError& e) {
      throw e.WithParent(key);
    }
    if (const eng::Json* c = eng::JsonFind(row, "color"))
      data.color = ReadColor(*c, key + ".color");
    raritySettings.push_back(std::move(data));
  }
}

}  // namespace game
