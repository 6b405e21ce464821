// A full save through the save manager on the authored data: a 20-character roster each wearing
// six pieces with affixes, a full bag, six full warehouse pages (one per item type) and every
// building raised. BM_SaveManagerSave captures the live state, serialises, encrypts, signs and
// writes it (temporary file, fsync, rename, folder fsync) next to a plain write of as many bytes
// through the same flushes; BM_SaveManagerCaptureAndSeal is the save's work without the disk;
// BM_SaveManagerLoad reads, checks, prepares and applies the file. The runs fail unless the state
// survives the round trip.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "game/Buildings/BuildingDefinitionSO.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Inventory/InventoryManager.h"
#include "game/SaveSystem/SaveCryptoHelper.h"
#include "game/SaveSystem/SaveIdentityHelper.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameRoot.h"
#include "game/Session/SaveManager.h"
#include "game/SysResources/ResourceService.h"
#include "tests/support/TestDir.h"

namespace {

namespace fs = std::filesystem;
using namespace game;

constexpr int kRosterSize = 20;

// One headless game with the full state; the save file lives in a fresh data folder.
class FullSaveWorld {
 public:
  FullSaveWorld() {
    eng::Log::SetQuiet(true);
    eng::Paths::SetPersistentDataPath(folder_.Path());
    RegisterGameAssetTypes(db_);
    std::string error;
    if (!db_.LoadFolder(eng::Paths::DataPath(), &error)) error_ = "data: " + error;
    engine_ = std::make_unique<eng::Engine>(std::make_unique<eng::HeadlessBackend>());
    GameRootOptions options{.assets = &db_, .ui = false, .audio = false, .battle = false};
    options.battleGridOrigin = false;
    options.battleViews = false;
    eng::Scene& scene = engine_->GetScene();
    const GameRoot root = GameRoot::Build(scene, options);
    roster_ = root.roster;
    inventory_ = root.inventory;
    buildings_ = root.buildings;
    wallet_ = root.resources;
    save_ = &scene.CreateObject("Save").AddComponent<SaveManager>();
    save_->verboseLogging = false;
    root.HandOver(*save_);
    engine_->Step(1.f / 60);
    if (error_.empty()) Fill();
    save_->SetCurrentAccount("store", "player-000042");
  }
  ~FullSaveWorld() {
    engine_.reset();
    eng::Paths::ResetPersistentDataPath();
  }

  SaveManager& Save() { return *save_; }
  const std::string& Error() const { return error_; }
  // What the round trip must keep: the captured record without its time stamp.
  GameSaveData Snapshot() {
    GameSaveData data = save_->CaptureSaveData("store", "player-000042");
    data.saveTimeUtc.clear();
    return data;
  }
  int Items() const { return items_; }

 private:
  std::vector<std::shared_ptr<ItemData>> OfType(ItemType type) const {
    std::vector<std::shared_ptr<ItemData>> out;
    for (const auto& data : inventory_->GetAllItemDefinitions())
      if (data && data->itemType == type) out.push_back(data);
    return out;
  }

  // Fills a grid with the definitions in turn until nothing more fits.
  void FillGrid(const InventoryManager::Grid& grid,
                const std::vector<std::shared_ptr<ItemData>>& pool) {
    if (!grid || pool.empty()) return;
    for (int misses = 0, i = 0; misses < static_cast<int>(pool.size()); ++i) {
      auto runtime = inventory_->CreateRuntimeForDrop(pool[i % pool.size()]);
      if (runtime && grid->TryAddItem(runtime)) {
        misses = 0;
        ++items_;
      } else {
        ++misses;
      }
    }
  }

  void Fill() {
    // Twenty characters: the authored heroes and copies of them under new ids.
    std::vector<std::shared_ptr<CharacterRuntime>> owned;
    std::vector<std::string> party;
    const auto authored = roster_->SourcePlayerSOList;
    for (int i = 0; i < kRosterSize && !authored.empty(); ++i) {
      std::shared_ptr<CharacterStatTemplateSO> characterTemplate = authored[i % authored.size()];
      if (i >= static_cast<int>(authored.size())) {
        characterTemplate = std::make_shared<CharacterStatTemplateSO>(*characterTemplate);
        characterTemplate->CharacterID = "bench_hero_" + std::to_string(i);
        characterTemplate->id = "bench_hero_" + std::to_string(i);
        roster_->SourcePlayerSOList.push_back(characterTemplate);
      }
      auto runtime = roster_->CreateRuntimeFromTemplate(characterTemplate);
      if (!runtime) continue;
      runtime->ResetToLevel(5 + i % 20);
      for (ItemSubType slot : {ItemSubType::Weapon, ItemSubType::Helmet, ItemSubType::Vest,
                               ItemSubType::Bag, ItemSubType::Belt, ItemSubType::Accessory}) {
        for (const auto& data : OfType(ItemType::Equipment)) {
          if (data->itemSubType != slot) continue;
          if (auto piece = std::dynamic_pointer_cast<EquipItemRuntime>(
                  inventory_->CreateRuntimeForDrop(data))) {
            runtime->AddEquipment(piece);
            break;
          }
        }
      }
      if (party.size() < 4) party.push_back(runtime->CharacterId());
      owned.push_back(std::move(runtime));
    }
    if (owned.size() != kRosterSize) error_ = "the roster has " + std::to_string(owned.size());
    roster_->LoadOwnedCharactersFromSave(owned, 4, party);

    wallet_->Set(ResourceType::Gold, 250000);
    std::vector<std::shared_ptr<ItemData>> everything;
    for (const auto& data : inventory_->GetAllItemDefinitions())
      if (data) everything.push_back(data);
    FillGrid(inventory_->BagInventoryData, everything);
    for (int type = 0; type < 6; ++type) {
      const auto itemType = static_cast<ItemType>(type);
      const auto& pages = inventory_->PagesOf(itemType);
      FillGrid(pages.empty() ? nullptr : pages.front(), OfType(itemType));
    }

    std::vector<BuildingRuntimeData> states;
    for (const auto& definition : buildings_->GetDefinitionsSnapshot())
      if (definition) states.push_back({definition->BuildingId(), definition->MaxLevel(), true});
    buildings_->LoadRuntimeStates(states);
  }

  TestDir folder_;
  eng::AssetDatabase db_;
  std::unique_ptr<eng::Engine> engine_;
  PlayerManager* roster_ = nullptr;
  InventoryManager* inventory_ = nullptr;
  BuildingManager* buildings_ = nullptr;
  ResourceService* wallet_ = nullptr;
  SaveManager* save_ = nullptr;
  std::string error_;
  int items_ = 0;
};

// Timed: SaveCurrent alone. The disk baseline runs in the same iterations, so its median says
// how much of the save's time the disk's flushes take at that moment on this machine.
void BM_SaveManagerSave(benchmark::State& state) {
  FullSaveWorld world;
  if (!world.Error().empty()) {
    state.SkipWithError(world.Error().c_str());
    return;
  }
  const GameSaveData before = world.Snapshot();
  const std::string path = world.Save().GetCurrentSavePath();
  if (!world.Save().SaveCurrent()) {
    state.SkipWithError("a save failed");
    return;
  }
  const std::string bytes(fs::file_size(path), 'x');
  const std::string folder = fs::path(path).parent_path().string();
  std::vector<double> save, disk;
  bool ok = true;
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  bool saveFirst = true;
  for (auto _ : state) {
    // The two take turns going first: the first flush of a burst can wait for the journal.
    double saveMs = 0, diskMs = 0;
    for (int step = 0; step < 2; ++step) {
      const auto t0 = Clock::now();
      if ((step == 0) == saveFirst) {
        ok = world.Save().SaveCurrent() && ok;
        saveMs = ms(t0, Clock::now());
      } else {
        ok = benchsupport::DurableWrite(folder + "/baseline.dat", bytes) && ok;
        diskMs = ms(t0, Clock::now());
      }
    }
    saveFirst = !saveFirst;
    state.SetIterationTime(saveMs / 1000);
    save.push_back(saveMs);
    disk.push_back(diskMs);
  }
  state.counters["items"] = world.Items();
  state.counters["characters"] = double(before.characters.size());
  state.counters["file_KB"] = double(bytes.size()) / 1024;
  state.counters["save_median_ms"] = benchsupport::Median(save);
  state.counters["disk_median_ms"] = benchsupport::Median(disk);
  if (!ok)
    state.SkipWithError("a save failed");
  else if (!world.Save().LoadCurrent() || !(world.Snapshot() == before))
    state.SkipWithError("the save did not load back as the state");
}
BENCHMARK(BM_SaveManagerSave)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The save's own work without the disk: capture and the file's text (serialised, encrypted,
// signed).
void BM_SaveManagerCaptureAndSeal(benchmark::State& state) {
  FullSaveWorld world;
  if (!world.Error().empty()) {
    state.SkipWithError(world.Error().c_str());
    return;
  }
  const std::string hash = SaveIdentityHelper::GetAccountBindingHash("store", "player-000042");
  for (auto _ : state) {
    GameSaveData data = world.Save().CaptureSaveData("store", "player-000042");
    const std::string text = SaveCryptoHelper::EncryptToText(data.ToJsonText(), hash);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_SaveManagerCaptureAndSeal)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_SaveManagerLoad(benchmark::State& state) {
  FullSaveWorld world;
  if (!world.Error().empty() || !world.Save().SaveCurrent()) {
    state.SkipWithError("no save to load");
    return;
  }
  const GameSaveData before = world.Snapshot();
  bool ok = true;
  for (auto _ : state) ok = world.Save().LoadCurrent() && ok;
  if (!ok)
    state.SkipWithError("a load failed");
  else if (!(world.Snapshot() == before))
    state.SkipWithError("the loaded state differs from the saved one");
}
BENCHMARK(BM_SaveManagerLoad)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
