#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/io/Asset.h"
#include "game/Audio/AudioEntry.h"

namespace game {

// The sound catalog: entries by id (exact, case-sensitive). The lookup is rebuilt only after the
// entries changed.
class AudioCatalogSO : public eng::Asset {
 public:
  std::vector<std::shared_ptr<AudioEntry>> entries;

  const std::vector<std::shared_ptr<AudioEntry>>& Entries() const { return entries; }
  // False for a blank id or one the catalog lacks. Later entries with the same id win.
  bool TryGetEntry(std::string_view id, std::shared_ptr<AudioEntry>& entry);
  // Call after changing `entries`.
  void MarkDirty() { lookupDirty_ = true; }

  void Read(const eng::Json& json, eng::AssetReader& reader) override;

 private:
  std::unordered_map<std::string, std::shared_ptr<AudioEntry>> entryLookup_;
  bool lookupDirty_ = true;
};

// Registers the audio asset types with the asset database (safe to call more than once).
void RegisterAudioAssetTypes();

}  // namespace game
