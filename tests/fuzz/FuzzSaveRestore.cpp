#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/File.h"
#include "engine/io/JsonError.h"
#include "engine/io/Paths.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/AffixRuntime.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/SaveSystem/GameSaveData.h"
#include "game/SaveSystem/SaveCryptoHelper.h"
#include "game/SaveSystem/SaveFileIO.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameRoot.h"
#include "game/Session/SaveManager.h"
#include "game/SysResources/ResourceService.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {
namespace {

constexpr const char* kProvider = "fuzz";
constexpr const char* kInputUser = "input";
constexpr const char* kBaselineUser = "baseline";
constexpr const char* kAgainUser = "again";

// The save service on the authored data with a rich state (a party with equipment and affixes,
// bag and warehouse items, gold, buildings, black-market progress, a collected material), saved
// once as the baseline account's file. Every input starts from that state.
class RestoreWorld {
 public:
  RestoreWorld()
      : engine_(std::make_unique<eng::Engine>(std::make_unique<eng::HeadlessBackend>())) {
    eng::Paths::SetPersistentDataPath(ScratchFolder() + "/restore");
    game::RegisterGameAssetTypes(db_);
    std::string error;
    if (!db_.LoadFolder(eng::Paths::DataPath(), &error)) Fail("the authored data does not load");
    game::GameRootOptions options{.assets = &db_, .ui = false, .audio = false, .battle = false};
    options.battleGridOrigin = false;
    options.battleViews = false;
    const game::GameRoot root = game::GameRoot::Build(engine_->GetScene(), options);
    roster_ = root.roster;
    inventory_ = root.inventory;
    save_ = &engine_->GetScene().CreateObject("Save").AddComponent<game::SaveManager>();
    save_->verboseLogging = false;
    root.HandOver(*save_);
    engine_->Step(1.f / 60);
    MakeRichState(root);
    baseline_ = Snapshot();
    if (!Seal(baseline_, kBaselineUser)) Fail("the baseline save cannot be written");
  }
  ~RestoreWorld() {
    engine_.reset();
    eng::Paths::ResetPersistentDataPath();
  }

  void Run(std::string_view text) {
    std::optional<game::GameSaveData> parsed;
    try {
      parsed = game::GameSaveData::Parse(text);
    } catch (const std::exception&) {
      return;  // the record reader is save_record's target
    }
    if (!parsed || !Seal(*parsed, kInputUser)) return;
    if (!save_->LoadForAccount(kProvider, kInputUser)) {
      if (Snapshot() != baseline_) Fail("a refused load changed the running game");
      // A refused save is kept aside; it goes here, so that runs do not fill the folder.
      const std::string& kept = save_->LastLoadFailure().keptAt;
      if (kept.empty() || !eng::File::Exists(kept)) Fail("a refused save was not kept aside");
      eng::File::Delete(kept);
      return;
    }
    // What a load accepted is a state the game can save and read back as it stands.
    const game::GameSaveData loaded = Snapshot();
    if (!Seal(loaded, kAgainUser)) Fail("a loaded state cannot be sealed again");
    if (!save_->LoadForAccount(kProvider, kAgainUser)) Fail("a loaded state does not load again");
    if (Snapshot() != loaded) Fail("a loaded state changed on its second load");
    if (!save_->LoadForAccount(kProvider, kBaselineUser) || Snapshot() != baseline_)
      Fail("the baseline does not come back");
  }

 private:
  std::shared_ptr<game::ItemData> Item(const char* id) {
    std::shared_ptr<game::ItemData> data;
    if (!inventory_->TryFindItemById(id, data)) Fail("an authored item is missing");
    return data;
  }

  void MakeRichState(const game::GameRoot& root) {
    std::vector<std::shared_ptr<game::CharacterRuntime>> owned;
    for (const char* id : {"player_p_001", "player_p_002"}) {
      auto runtime = roster_->CreateRuntimeFromTemplate(db_.Get<game::CharacterStatTemplateSO>(id));
      if (!runtime) Fail("an authored character is missing");
      owned.push_back(runtime);
    }
    owned[0]->ResetToLevel(6);
    owned[0]->AddExperience(37);
    owned[1]->ResetToLevel(3);
    auto rifle = std::dynamic_pointer_cast<game::EquipItemRuntime>(
        inventory_->CreateRuntimeFromDefinition(Item("equip_smg_vector"), true));
    if (!rifle) Fail("the authored rifle is not equipment");
    rifle->ClearAffixes();
    std::string reason;
    rifle->TryAddAffix(std::make_shared<game::AffixRuntime>(game::StatType::Attack, 12.5f,
                                                            game::StatModType::Flat, 2, "affix_a"),
                       reason);
    owned[0]->AddEquipment(rifle);
    roster_->LoadOwnedCharactersFromSave(owned, 1, {owned[1]->CharacterId()});
    root.resources->Set(game::ResourceType::Gold, 12345);
    for (const char* id : {"consumable_bandage", "equip_helmet_scrap", "material_plank"})
      inventory_->BagInventoryData->TryAddItem(
          inventory_->CreateRuntimeFromDefinition(Item(id), true));
    for (const char* id : {"consumable_medkit", "material_scrap_iron", "bmat_common_bricks"})
      inventory_->TryStoreInWarehouse(inventory_->CreateRuntimeFromDefinition(Item(id), true));
    root.buildings->LoadRuntimeStates({{"building_hq", 2, true}, {"building_medical", 1, true}});
    root.blackMarket->RestoreAutoRefreshProgress(3, true);
    root.collection->RestoreCollectedRecords({{"bmat_common_lucky_tile", 1}});
    save_->TrySetBestExtractedBagValue(900);
  }

  game::GameSaveData Snapshot() {
    game::GameSaveData data = save_->CaptureSaveData("", "");
    data.saveTimeUtc.clear();
    return data;
  }

  // Writes the record as `user`'s save, signed and bound to that account. A plain write: the
  // reader does not care how the file got there, and a flushed one per input is slow.
  static bool Seal(game::GameSaveData record, const char* user) {
    record.account = game::SaveAccountData::ForAccount(kProvider, user);
    std::string payload;
    try {
      payload = record.ToJsonText();
    } catch (const std::exception&) {
      return false;  // e.g. a value the writer refuses
    }
    const game::SaveEnvelopeData envelope =
        game::SaveCryptoHelper::Encrypt(payload, record.account.bindingHash);
    const std::string path = game::SaveFileIO::GetSaveFilePath(kProvider, user);
    std::string error;
    return eng::File::CreateDirectories(game::SaveFileIO::GetSaveFolder(), &error) &&
           eng::File::WriteAllText(path, envelope.ToJsonText(), true, &error);
  }

  eng::AssetDatabase db_;  // outlives the scene: the services hold its assets weakly
  std::unique_ptr<eng::Engine> engine_;
  game::PlayerManager* roster_ = nullptr;
  game::InventoryManager* inventory_ = nullptr;
  game::SaveManager* save_ = nullptr;
  game::GameSaveData baseline_;
};

std::unique_ptr<RestoreWorld>& World() {
  static std::unique_ptr<RestoreWorld> world;
  return world;
}

}  // namespace

void SaveRestoreInit() {
  if (!World()) World() = std::make_unique<RestoreWorld>();
}

void SaveRestoreShutdown() { World().reset(); }

// A parsed record applied to the live game through the save service's load (the inventory
// mapper's prepare and apply included): a refused load leaves the game as it was, an accepted
// one is a state that saves and loads back unchanged.
int SaveRestore(const std::uint8_t* data, std::size_t size) {
  SaveRestoreInit();
  World()->Run(AsText(data, size));
  return 0;
}

}  // namespace fuzz
