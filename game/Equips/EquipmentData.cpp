/*
 * Loads an equipment definition in two steps: Read takes the fields and trait ids from JSON, and
 * Resolve later turns those ids into references. Both call the base class first.
 */
#include "game/Equips/EquipmentData.h"

#include <string>

#include "engine/io/AssetResolver.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

void EquipmentData::Read(const eng::Json& json, eng::AssetReader& reader) {
  ItemData::Read(json, reader);
  eng::JsonRead(json, "requiredLevel", requiredLevel);
  eng::JsonRead(json, "manaCostPerShot", manaCostPerShot);
  // Both lists are emptied before their key is looked up, so a second Read does not append and an
  // absent key leaves an empty list.
  StatBonuses.clear();
  if (const eng::Json* it = eng::JsonFind(json, "StatBonuses")) {
    if (!it->is_array()) throw eng::JsonError("StatBonuses", "expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
      const auto& entry = (*it)[i];
      if (entry.is_null()) continue;
      ItemStatBonus bonus;
      try {
        eng::JsonReadValue(entry, bonus);
      } catch (const eng::JsonError& e) {
        // The error path is built from the inside out, the index first and then the array. The
        // index counts skipped nulls too, so it matches the position in the JSON.
        throw e.WithParent("[" + std::to_string(i) + "]").WithParent("StatBonuses");
      }
      StatBonuses.push_back(bonus);
    }
  }
  TraitBonuses.clear();
  if (const eng::Json* it = eng::JsonFind(json, "TraitBonuses")) {
    if (!it->is_array()) throw eng::JsonError("TraitBonuses", "expected an array of trait ids");
    for (const auto& entry : *it) {
      if (entry.is_null()) continue;
      if (!entry.is_string()) throw eng::JsonError("TraitBonuses", "expected trait ids");
      eng::AssetRef<CharacterTraitDefinitionSO> ref;
      ref.id = entry.get<std::string>();
      TraitBonuses.push_back(std::move(ref));
    }
  }
}

void EquipmentData::Resolve(eng::AssetResolver& resolver) {
  ItemData::Resolve(resolver);
  for (auto& ref : TraitBonuses) resolver.Resolve(ref, "TraitBonuses");
}

}  // namespace game
