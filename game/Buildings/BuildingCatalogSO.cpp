/*
 * Loads the list of buildings and the items unlocked from the start. Read takes in the references
 * and checks the building ids, Resolve then hands the references to the resolver, and the two
 * getters return what they point to. The getters are therefore of use only after Resolve.
 */
#include "game/Buildings/BuildingCatalogSO.h"

#include <set>
#include <string>

#include "engine/io/AssetReader.h"
#include "engine/io/AssetResolver.h"

namespace game {

void ReadJson(const eng::Json& json, BuildingCatalogSO::Entry& out) {
  eng::JsonRead(json, "definition", out.definition);
  eng::JsonRead(json, "collectibleSubType", out.collectibleSubType);
}

std::vector<std::shared_ptr<BuildingDefinitionSO>> BuildingCatalogSO::Definitions() const {
  std::vector<std::shared_ptr<BuildingDefinitionSO>> list;
  for (const Entry& entry : buildings) {
    // References that yield no object are skipped, so the result can be shorter than buildings and
    // its positions need not match.
    if (auto definition = entry.definition.get()) list.push_back(std::move(definition));
  }
  return list;
}

std::vector<std::shared_ptr<ItemData>> BuildingCatalogSO::DefaultUnlockedItems() const {
  std::vector<std::shared_ptr<ItemData>> list;
  for (const auto& ref : defaultUnlockedItems) {
    if (auto item = ref.get()) list.push_back(std::move(item));
  }
  return list;
}

void BuildingCatalogSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  (void)json;
  reader.Read("buildings", buildings);
  reader.Read("defaultUnlockedItems", defaultUnlockedItems);
  std::set<std::string> seen;
  for (size_t i = 0; i < buildings.size(); ++i) {
    // Names the entry by its index, as in buildings[2].definition for the third one; Resolve
    // builds the same key, so both stages report a problem under the same name.
    const std::string key = "buildings[" + std::to_string(i) + "].definition";
    if (!buildings[i].definition.HasId()) reader.Fail(key, "names no building");
    // The insert reports whether the id was new, which makes it both the test for duplicates and
    // the record for later entries.
    if (!seen.insert(buildings[i].definition.id).second) reader.Fail(key, "listed twice");
  }
}

void BuildingCatalogSO::Resolve(eng::AssetResolver& resolver) {
  for (size_t i = 0; i < buildings.size(); ++i) {
    resolver.Resolve(buildings[i].definition, "buildings[" + std::to_string(i) + "].definition");
  }
  resolver.Resolve(defaultUnlockedItems, "defaultUnlockedItems");
}

}  // namespace game
