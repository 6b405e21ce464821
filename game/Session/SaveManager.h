#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "game/SaveSystem/GameSaveData.h"

namespace game {

class BlackMarketManager;
class BuildingManager;
class CharacterRuntime;
class CharacterTraitDefinitionSO;
class CollectionBuffService;
class EquipItemRuntime;
class InventoryManager;
class LoadWarnings;
class PlayerManager;
class ResourceService;

// Why the last load did not restore a save that was there.
enum class SaveLoadProblem { None, Unreadable, Damaged, OtherAccount };

// The save service: captures the live state of every owner into one GameSaveData, writes it as
// the current account's encrypted, signed file, and reads such a file back for an account.
//
// A load is prepare-then-commit: the file is read, checked against the account and turned into
// everything that can fail (trait lookup, character runtimes with their equipment, item runtimes
// per saved page, bounded sizes, levels and enumeration values, one record per character and
// building) before any owner is touched; only then
// are the owners given their state, in the order progress, resources, buildings, characters,
// inventory, collected materials. A bad file therefore leaves the running game as it was. The
// warnings of one load name the first few records of each kind and count the rest.
// Handlers of SaveCompleted and LoadCompleted are isolated: one that throws is logged and the
// save or load still reports its success. Kept across scene loads; main thread only.
class SaveManager : public eng::Component, public eng::Singleton<SaveManager> {
 public:
  // A save that is there but does not load (unreadable, damaged or another account's) is
  // renamed aside before anything can write over it; `keptAt` is its new path (empty when the
  // rename failed: then saving to that path is refused until it succeeds).
  struct LoadFailure {
    SaveLoadProblem problem = SaveLoadProblem::None;
    std::string keptAt;
  };

  bool autoLoadOnStart = false;
  bool verboseLogging = false;
  // The owners whose state is saved, handed over where the save manager is built. The first four
  // are required for a save or load; the collection and the market are saved when there.
  eng::Ref<ResourceService> resourceService;
  eng::Ref<PlayerManager> playerManager;
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<BuildingManager> buildingManager;
  eng::Ref<CollectionBuffService> collectionBuffService;
  eng::Ref<BlackMarketManager> blackMarketManager;

  eng::Event<> SaveCompleted;
  eng::Event<> LoadCompleted;

  int32_t BestExtractedBagValue() const {
    return bestExtractedBagValue_ < 0 ? 0 : bestExtractedBagValue_;
  }
  // A negative value counts as 0, a value past the 32-bit range as its largest value.
  bool TrySetBestExtractedBagValue(int64_t value);

  // The account whose save is read and written: both empty (the guest) until a login sets them.
  // Both texts are stored trimmed; a white-space-only text is stored empty and so counts as a
  // guest.
  void SetCurrentAccount(std::string_view provider, std::string_view userId);
  void ClearCurrentAccount();
  const std::string& CurrentProvider() const { return currentProvider_; }
  const std::string& CurrentUserId() const { return currentUserId_; }
  std::string GetSaveFilePath(std::string_view provider, std::string_view userId) const;
  std::string GetCurrentSavePath() const;
  bool HasSaveForAccount(std::string_view provider, std::string_view userId) const;
  bool HasCurrentSave() const;

  bool SaveForAccount(std::string_view provider, std::string_view userId);
  bool SaveCurrent();
  bool LoadForAccount(std::string_view provider, std::string_view userId);
  bool LoadCurrent();
  // Set by every load: problem None after a load that worked or found no save.
  const LoadFailure& LastLoadFailure() const { return lastLoadFailure_; }

  // The live state as a record (the managers must resolve).
  GameSaveData CaptureSaveData(std::string_view provider, std::string_view userId);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct Services;
  struct PreparedLoad;

  bool Resolve(Services& out) const;
  std::unordered_map<std::string, std::shared_ptr<CharacterTraitDefinitionSO>> BuildTraitLookup(
      const Services& services) const;
  PreparedLoad Prepare(const Services& services, const GameSaveData& data, LoadWarnings& warnings);
  void Commit(const Services& services, PreparedLoad& prepared, LoadWarnings& warnings);
  void KeepUnreadableAside(const std::string& path, SaveLoadProblem problem);

  bool claimed_ = false;  // the scene's one save manager, not a duplicate
  std::string currentProvider_;
  std::string currentUserId_;
  int32_t bestExtractedBagValue_ = 0;
  LoadFailure lastLoadFailure_;
  std::string stuckUnreadable_;  // a save that did not load and could not be renamed
  std::unordered_map<std::string, std::shared_ptr<CharacterTraitDefinitionSO>> traitLookup_;
};

}  // namespace game
