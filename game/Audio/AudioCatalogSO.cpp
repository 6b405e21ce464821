/*
 * Reads the sound records from JSON and finds them by id through a hash map. Read and MarkDirty
 * only raise the dirty flag; the next TryGetEntry with a usable id rebuilds the map, so once it is
 * built, direct edits to the list need MarkDirty to show up.
 */
#include "game/Audio/AudioCatalogSO.h"

#include "engine/core/Text.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/AssetReader.h"
#include "engine/io/JsonError.h"

namespace game {

bool AudioCatalogSO::TryGetEntry(std::string_view id, std::shared_ptr<AudioEntry>& entry) {
  if (eng::Text::IsBlank(id)) return false;
  if (lookupDirty_) {
    entryLookup_.clear();
    for (const auto& e : entries) {
      // Null and blank-id records stay in the list but cannot be looked up.
      if (!e || eng::Text::IsBlank(e->id)) continue;
      entryLookup_[e->id] = e;
    }
    lookupDirty_ = false;
  }
  auto it = entryLookup_.find(std::string(id));
  if (it == entryLookup_.end()) return false;
  entry = it->second;
  return true;
}

void AudioCatalogSO::Read(const eng::Json& json, eng::AssetReader&) {
  entries.clear();
  if (const eng::Json* it = eng::JsonFind(json, "entries")) {
    if (!it->is_array()) throw eng::JsonError("entries", "expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
      const eng::Json& item = (*it)[i];
      if (item.is_null()) {
        // A null item keeps its place, so list positions still match the JSON indices.
        entries.push_back(nullptr);
        continue;
      }
      auto entry = std::make_shared<AudioEntry>();
      try {
        entry->Read(item, "entries[" + std::to_string(i) + "]");
      } catch (const eng::JsonError& e) {
        throw e.WithParent("entries[" + std::to_string(i) + "]");
      }
      entries.push_back(std::move(entry));
    }
  }
  lookupDirty_ = true;
}

void RegisterAudioAssetTypes() {
  eng::AssetDatabase::RegisterType<AudioCatalogSO>("AudioCatalogSO");
}

}  // namespace game
