/*
 * Plays the game through random finger gestures and has the item and money books checked between
 * them. Run seeds the random stream, SetUp builds the engine, the game and a first party, and
 * PlayExpedition goes from the base screen into a map and acts until the main menu is back. Act
 * looks at what is showing and hands the step to a matching handler, which notes permitted losses
 * in the StepAllowance that Check passes to the ledger. Choices come from one seeded stream, so
 * adding, removing or reordering a draw changes the later course of a seed's run.
 */
#include "tools/soak/SoakRunner.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/audio/FakeAudioDevice.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/PlayerManager.h"
#include "game/Flow/BattleModeController.h"
#include "game/Flow/MapController.h"
#include "game/Inventory/InventoryItemData.h"
#include "game/Items/ItemRuntime.h"
#include "game/Maps/MapNodeViewBase.h"
#include "game/SaveSystem/SaveFileIO.h"
#include "game/SaveSystem/SaveIdentityHelper.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/Session/SaveManager.h"
#include "game/UI/BattleHUDPanel.h"
#include "game/UI/BattleResultPanel.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/HeroCard.h"
#include "game/UI/Items/InventoryPanel.h"
#include "game/UI/Items/Item.h"
#include "game/UI/Items/ItemGrid.h"
#include "game/UI/MainMenuPanel.h"
#include "game/UI/Maps/MapEnemyPreviewPanel.h"
#include "game/UI/Maps/MapNodeActionButton.h"
#include "game/UI/Maps/MapNodeActionPanel.h"
#include "game/UI/Maps/MapNodeSearchLootPanel.h"
#include "game/UI/Maps/MapSearchLootGrid.h"
#include "game/UI/RecruitPanel.h"
#include "game/UI/SettingsPanel.h"
#include "game/UI/SimulatedAdOverlay.h"
#include "game/UI/TeamPanel.h"
#include "game/UI/TeamPanelSlot.h"
#include "game/UI/UIManager.h"
#include "tools/soak/SoakFinger.h"

namespace soak {

namespace {

using Mode = game::BattleModeController::SceneMode;

float Chance() { return eng::Random::Value(); }

template <typename T>
T* Pick(const std::vector<T*>& from) {
  // The upper bound of the integer Range is exclusive, so the size itself can be passed. An empty
  // list gives null and makes no draw, which callers must expect.
  return from.empty() ? nullptr
                      : from[static_cast<size_t>(eng::Random::Range(0, int(from.size())))];
}

bool IsOpen(const game::UIPanel* panel) { return panel && panel->IsOpen(); }

game::ItemGrid* GridNamed(eng::Scene& scene, std::string_view name, const eng::GameObject* scope) {
  for (game::ItemGrid* grid : scene.FindAll<game::ItemGrid>()) {
    const eng::GameObject& object = grid->GetGameObject();
    // Inactive grids are passed over, because a hidden screen may hold a grid of the same name.
    // The scope narrows the search further to one screen.
    if (object.Name() != name || !object.ActiveInHierarchy()) continue;
    if (scope && !object.GetTransform().IsChildOf(scope->GetTransform())) continue;
    return grid;
  }
  return nullptr;
}

// The screen centre of a cell of a grid (x from the left, y from the top).
eng::Vector2 CellCentre(const game::ItemGrid& grid, int x, int y) {
  eng::Vector2 min, max;
  SoakFinger::CornersOf(grid.GetGameObject(), min, max);
  // The guard against 0 keeps the division defined for a grid that has no size yet.
  const float w = (max.x - min.x) / float(std::max(1, grid.GridWidth()));
  const float h = (max.y - min.y) / float(std::max(1, grid.GridHeight()));
  // Rows count downwards while screen y grows upwards, hence the subtraction from the top edge.
  // For a grid 4 cells wide and 2 high that spans x 100 to 300 and y 200 to 300, cell (1, 0) has
  // its centre at (175, 275).
  return {min.x + (float(x) + 0.5f) * w, max.y - (float(y) + 0.5f) * h};
}

}  // namespace

std::vector<game::Item*> ItemsByCell(const game::ItemGrid& grid) {
  std::vector<std::pair<std::pair<int, int>, game::Item*>> placed;
  // Sorted by row and then column, so that a random index picks the same item for the same seed
  // whatever order the views are listed in. Views without an entry in the grid are left out, as
  // they have no cell to sort by.
  for (game::Item* view : grid.Views())
    if (const auto entry = grid.EntryOf(view)) placed.push_back({{entry->y, entry->x}, view});
  std::sort(placed.begin(), placed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<game::Item*> items;
  for (const auto& [cell, view] : placed) items.push_back(view);
  return items;
}

int64_t ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  // The second number in statm is the resident size in pages: 2560 pages of 4096 bytes make 10240
  // KiB. A failed read gives 0.
  if (!(statm >> size >> resident)) return 0;
  return resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

int64_t HeapInUseKb() {
  const struct mallinfo2 info = mallinfo2();
  // Adds the bytes in use inside the allocator's arenas to those in blocks it mapped separately;
  // without the second term large allocations would be missing.
  return static_cast<int64_t>((info.uordblks + info.hblkhd) / 1024);
}

SoakRunner::SoakRunner(SoakOptions options) : options_(std::move(options)) {}

SoakRunner::~SoakRunner() {
  // The order matters: the finger holds references to the engine and its backend, and the scene
  // was built from the assets, so each goes before what it uses. The log capture goes last of the
  // four and still receives what the others write while closing.
  finger_.reset();
  engine_.reset();
  assets_.reset();
  log_.reset();
  eng::Paths::ResetPersistentDataPath();
  // Only a folder made by SetUp is removed; one named in the options stays with its saves. The
  // error_code form keeps a failed removal from throwing out of the destructor.
  if (ownsFolder_) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

bool SoakRunner::SetUp(SoakReport& report) {
  const auto fail = [&report](std::string why) {
    report.setupFailed = true;
    report.setupError = std::move(why);
    return false;
  };
  folder_ = options_.dataFolder;
  if (folder_.empty()) {
    // Every step writes a save; a memory-backed folder keeps the disk's flushes out of the run.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "squad_soak_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
    // real name afterwards.
    if (!mkdtemp(pattern.data())) return fail("cannot make a temporary folder");
    folder_ = pattern;
    ownsFolder_ = true;
  }
  // The path is set before the game is built, so nothing the game does while starting can use the
  // persistent folder that was set before.
  eng::Paths::SetPersistentDataPath(folder_);
  log_ = std::make_unique<eng::LogCapture>();
  assets_ = std::make_unique<eng::AssetDatabase>();
  game::RegisterGameAssetTypes(*assets_);
  std::string error;
  if (!assets_->LoadFolder(eng::Paths::DataPath(), &error)) return fail("data: " + error);
  auto backend = std::make_unique<eng::HeadlessBackend>();
  // The engine takes ownership in the next line; this plain pointer is kept for injecting input
  // and is valid only as long as engine_ lives.
  backend_ = backend.get();
  engine_ = std::make_unique<eng::Engine>(std::move(backend));
  finger_ = std::make_unique<SoakFinger>(*engine_, *backend_);
  finger_->dt = options_.dt;
  ledger_ =
      std::make_unique<SoakLedger>((std::filesystem::path(folder_) / "soak-check.sav").string());
  // BuildGame needs the scene and the loaded assets, so it comes after both. The four screens
  // tested below are used later without a null check.
  screens_ = game::GameScene::BuildGame(engine_->GetScene(), *assets_);
  if (!screens_.login || !screens_.menu || !screens_.map || !screens_.battleResult)
    return fail("the game's screens were not built");
  // A load is told by the save manager's log line.
  if (game::SaveManager* save = game::SaveManager::Instance()) save->verboseLogging = true;
  finger_->Frames(3);
  // The result of the tap is not looked at, because the mode test below covers a missing button as
  // well as a sign-in that went nowhere.
  finger_->Tap("ZelvButton");
  finger_->Wait(1.f);
  game::BattleModeController* modes = game::BattleModeController::Instance();
  if (!modes || modes->CurrentMode() != Mode::MainMenu || !screens_.menu->IsOpen())
    return fail("signing in by the store button did not reach the main menu");
  // The first party: whom the starting gold recruits on the recruitment screen, and more.
  for (int i = 0; i < 4; ++i) Recruit(report);
  FillParty();
  // Errors logged during set-up are counted here, and the log starts empty for the first step.
  DrainLog(report);
  return true;
}

// On the character screen: equipment dragged between the storage and the slots, consumables
// used on the character shown, tabs and the next character; then the screen closes.
void SoakRunner::PlayCharacterScreen(SoakReport& report) {
  finger_->Wait(0.6f);
  eng::Scene& scene = engine_->GetScene();
  auto* panel = scene.FindFirst<game::CharacterAttributePanel>(true);
  if (!panel || !panel->IsOpen()) return;
  ++report.tally["base: character screen opened"];
  const eng::GameObject* screen = &panel->GetGameObject();
  static constexpr const char* kSlots[] = {"WeaponSlot", "HelmetSlot", "VestSlot",
                                           "BagSlot",    "BeltSlot",   "AccessorySlot"};
  static constexpr const char* kTabs[] = {"TabEquipment", "TabBag", "TabConsumable", "TabMaterial",
                                          "TabQuestItem"};
  // One to five actions. The draw a splits them into 35% storage to slot, 15% slot to storage, 20%
  // tabs, 20% using an item and 10% changing the character.
  for (int n = eng::Random::Range(1, 6); n > 0; --n) {
    StepAllowance allowance;
    const float a = Chance();
    if (a < 0.35f) {
      DragBetweenGrids("StorageGrid", kSlots[eng::Random::Range(0, 6)], screen, report);
    } else if (a < 0.5f) {
      DragBetweenGrids(kSlots[eng::Random::Range(0, 6)], "StorageGrid", screen, report);
    } else if (a < 0.7f) {
      finger_->Tap(kTabs[eng::Random::Range(0, 5)], screen);
    } else if (a < 0.9f) {
      game::ItemGrid* grid = GridNamed(scene, "StorageGrid", screen);
      game::Item* item = grid ? Pick(ItemsByCell(*grid)) : nullptr;
      if (item && item->Runtime() && item->itemData()) {
        // Id and count are noted before the tap, because the item may no longer exist once it has
        // been used. One use may take one piece; Check also accepts that none went.
        allowance.spentItemId = item->itemData()->itemID;
        allowance.spentCount = 1;
        finger_->TapAt(SoakFinger::CentreOf(item->GetGameObject()));
        finger_->Wait(0.4f);
        if (finger_->Tap("Use")) ++report.tally["base: used an item"];
        finger_->Wait(0.3f);
        finger_->Tap("CloseCard");
      }
    } else {
      finger_->Tap(Chance() < 0.5f ? "NextButton" : "PreviousButton", screen);
    }
    finger_->Wait(0.3f);
    ++report.steps;
    Check(expedition_, ++step_, allowance, report);
  }
  finger_->Tap("CloseButton", screen);
  finger_->Wait(0.6f);
}

// Opens the recruitment screen, taps a random row's 招募 and closes the screen.
void SoakRunner::Recruit(SoakReport& report) {
  // The menu's button and the rows of the recruitment screen share one name, so the scope decides
  // which is meant: the menu here, the panel further down.
  if (!finger_->Tap("RecruitButton", &screens_.menu->GetGameObject())) return;
  finger_->Wait(0.6f);
  eng::Scene& scene = engine_->GetScene();
  game::RecruitPanel* panel = scene.FindFirst<game::RecruitPanel>(true);
  if (panel && panel->IsOpen()) {
    game::PlayerManager& roster = *game::PlayerManager::Instance();
    const size_t before = roster.playerCharacterList.size();
    if (eng::Button* row = Pick(finger_->Pressable("RecruitButton", &panel->GetGameObject()))) {
      finger_->Tap(row);
      finger_->Wait(0.3f);
    }
    // Counted by the growth of the roster, not by the tap, since a tap on a row does not by itself
    // show that anyone joined.
    if (roster.playerCharacterList.size() > before) ++report.tally["base: recruited"];
    finger_->Tap("CloseButton", &panel->GetGameObject());
  }
  finger_->Wait(0.6f);
}

// Opens the party screen, drags a random hero card onto a random slot and closes the screen.
void SoakRunner::ArrangeParty(SoakReport& report) {
  if (!finger_->Tap("TeamButton", &screens_.menu->GetGameObject())) return;
  finger_->Wait(0.6f);
  eng::Scene& scene = engine_->GetScene();
  game::TeamPanel* panel = scene.FindFirst<game::TeamPanel>(true);
  if (panel && panel->IsOpen()) {
    std::vector<game::HeroCard*> cards;
    // Cards must be reachable by a finger, as the drag starts on them. For slots it is enough to
    // be active, because they are only the place of the drop.
    for (game::HeroCard* card : scene.FindAll<game::HeroCard>())
      if (card->GetTransform().IsChildOf(panel->GetTransform()) &&
          finger_->CanPress(card->GetGameObject()))
        cards.push_back(card);
    std::vector<game::TeamPanelSlot*> slots;
    for (const auto* list : {&panel->activeSlots, &panel->reserveSlots})
      for (const auto& slot : *list)
        if (slot && slot->GetGameObject().ActiveInHierarchy()) slots.push_back(slot.Get());
    game::HeroCard* card = Pick(cards);
    game::TeamPanelSlot* slot = Pick(slots);
    if (card && slot) {
      finger_->Drag(SoakFinger::CentreOf(card->GetGameObject()),
                    SoakFinger::CentreOf(slot->GetGameObject()), eng::Random::Range(3, 9), false);
      finger_->Wait(0.4f);
      ++report.tally["base: party card dragged"];
    }
    finger_->Tap("CloseButton", &panel->GetGameObject());
  }
  finger_->Wait(0.6f);
}

// The starting gold buys about one recruit: the rest of a party of four joins from the authored
// characters at random levels, so that fights go both ways from the first expedition on.
void SoakRunner::FillParty() {
  game::PlayerManager* roster = game::PlayerManager::Instance();
  if (!roster) return;
  std::vector<std::shared_ptr<game::CharacterRuntime>> owned = roster->playerCharacterList;
  for (const auto& source : roster->SourcePlayerSOList) {
    // Characters already recruited count towards the four, so with one recruit up to three more
    // are added. Templates that are owned already are skipped to avoid having the same character
    // twice.
    if (owned.size() >= 4) break;
    if (!source || roster->IsOwnedTemplate(source)) continue;
    auto runtime = roster->CreateRuntimeFromTemplate(source);
    if (!runtime) continue;
    // Levels 6 to 30, as the upper bound is excluded.
    runtime->ResetToLevel(eng::Random::Range(6, 31));
    owned.push_back(runtime);
  }
  std::vector<std::string> ids;
  for (const auto& runtime : owned)
    if (runtime && ids.size() < 4) ids.push_back(runtime->CharacterId());
  // Hands the roster over in one call, the way a load would: the owned list, then 4, then the ids
  // of up to four characters taken in list order.
  roster->LoadOwnedCharactersFromSave(owned, 4, ids);
}

SoakReport SoakRunner::Run() {
  SoakReport report;
  // Opened before SetUp, so that the first recruits and party levels also follow the seed, and
  // kept until Run returns.
  eng::RandomScope seeded(options_.seed);
  const auto started = std::chrono::steady_clock::now();
  const auto elapsed = [&started] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  if (!options_.traceFile.empty()) {
    // Tried before the costly set-up, so a path that cannot be written ends the run at once.
    trace_ = std::make_unique<std::ofstream>(options_.traceFile, std::ios::trunc);
    if (!*trace_) {
      report.setupFailed = true;
      report.setupError = "cannot write the trace file " + options_.traceFile;
      return report;
    }
  }
  if (!SetUp(report)) return report;
  // The first check has nothing to compare with; it gives the ledger the baseline for the first
  // step.
  Check(0, 0, {}, report);
  for (int i = 1; i <= options_.expeditions; ++i) {
    PlayExpedition(i, report);
    // Nobody reads the silent device's list of every sound played.
    eng::FakeAudioDevice::Of(*engine_).ClearPlayLog();
    report.expeditions = i;
    // The last expedition is sampled in any case: with 10 expeditions and a sample every 4,
    // samples follow 4, 8 and 10. The max avoids a remainder by 0.
    if (i % std::max(1, options_.sampleEvery) == 0 || i == options_.expeditions) {
      // Set before Sample, which copies the time and the expedition count out of the report.
      report.seconds = elapsed();
      report.samples.push_back(Sample(report));
      if (options_.progress) {
        const SoakSample& s = report.samples.back();
        options_.progress(
            "expeditions " + std::to_string(s.expeditions) + ", steps " +
            std::to_string(report.steps) + ", faults " + std::to_string(report.faultCount) +
            ", objects " + std::to_string(s.sceneObjects) + ", item runtimes " +
            std::to_string(s.itemRuntimes) + ", resident " + std::to_string(s.residentKb) +
            " KiB, heap " + std::to_string(s.heapInUseKb) + " KiB, " +
            std::to_string(int(s.seconds)) + " s");
      }
    }
  }
  report.seconds = elapsed();
  // Closes the trace, which also flushes its last lines, before the caller gets the report.
  trace_.reset();
  return report;
}

SoakSample SoakRunner::Sample(const SoakReport& report) const {
  SoakSample sample;
  sample.expeditions = report.expeditions;
  sample.sceneObjects = engine_->GetScene().ObjectCount();
  // Taken from the last check, not counted anew, so it is the state after the most recent census.
  sample.itemRuntimes = ledger_->LastRuntimeCount();
  sample.residentKb = ResidentKb();
  sample.heapInUseKb = HeapInUseKb();
  sample.seconds = report.seconds;
  return sample;
}

void SoakRunner::DrainLog(SoakReport& report) {
  // Equal lines share one counter, so an error repeated in each step takes one entry in the
  // report. The clear drops the other levels too, so a line somebody still wants to look for must
  // be read before the next Check.
  for (const std::string& line : log_->Texts(eng::LogLevel::Error)) ++report.loggedErrors[line];
  log_->Clear();
}

void SoakRunner::Check(int expedition, int step, const StepAllowance& allowance,
                       SoakReport& report) {
  // Done before the census and the capture of a save, so messages these produce are left in the
  // log for the next drain.
  DrainLog(report);
  for (std::string& fault : ledger_->Check(engine_->GetScene(), allowance)) {
    // The total counts each fault, while the texts stop at keptFaults. A run with thousands of
    // failures thus keeps a bounded report and still a true count.
    ++report.faultCount;
    if (static_cast<int>(report.faults.size()) < options_.keptFaults)
      report.faults.push_back("expedition " + std::to_string(expedition) + " step " +
                              std::to_string(step) + ": " + fault);
  }
  report.checks = ledger_->ChecksRun();
  // Written last, so the line carries the digest of the census just taken.
  if (trace_) Trace(expedition, step, report);
}

void SoakRunner::Trace(int expedition, int step, const SoakReport& report) {
  // The next draw tells whether as many draws were made so far; the state itself stays put.
  eng::Random::State random = eng::Random::SaveState();
  char head[96];
  std::snprintf(head, sizeof head, "%d %d rng %016llx books %016llx objects %d did", expedition,
                step, static_cast<unsigned long long>(random.engine()),
                static_cast<unsigned long long>(ledger_->LastDigest()),
                engine_->GetScene().ObjectCount());
  *trace_ << head;
  // Prints only what rose since the last trace line, such as "[map: node tapped]", with " x2"
  // added for a rise of two. Counters that did not move are left out, so each line tells what its
  // own step did.
  for (const auto& [what, count] : report.tally) {
    const auto before = tracedTally_.find(what);
    const int64_t was = before == tracedTally_.end() ? 0 : before->second;
    if (count != was)
      *trace_ << " [" << what << (count - was > 1 ? " x" + std::to_string(count - was) : "") << "]";
  }
  *trace_ << '\n';
  tracedTally_ = report.tally;
}

void SoakRunner::PlayExpedition(int index, SoakReport& report) {
  expedition_ = index;
  step_ = 0;
  PlayBase(report);
  EnterRandomMap(report);
  game::BattleModeController& modes = *game::BattleModeController::Instance();
  // Most runs head for the evacuation after a while; some dawdle until the countdown ends.
  const bool dawdle = Chance() < 0.08f;
  // Between 3 and 39 steps on the map before the party turns for home. A dawdling run never turns,
  // whatever its count.
  const int homeAfter = eng::Random::Range(3, 40);
  int mapSteps = 0;
  for (int step = 0;; ++step) {
    const bool resultOpen = IsOpen(screens_.battleResult);
    // The main menu alone does not end the run: an open result panel still has to be dealt with,
    // so both conditions are needed.
    if (modes.CurrentMode() == Mode::MainMenu && !resultOpen) break;
    if (step > 3000) {
      ++report.faultCount;
      if (static_cast<int>(report.faults.size()) < options_.keptFaults)
        report.faults.push_back("expedition " + std::to_string(index) +
                                ": did not end after 3000 steps");
      // Forces the end when the gestures did not bring one, so that one stuck expedition cannot
      // hold up the rest.
      modes.ExitToMainMenu();
      finger_->Wait(0.5f);
      StepAllowance lost;
      lost.bagLoss = lost.consumablesUsed = true;
      // Moves the ledger's baseline past the forced exit, so the next expedition is not blamed for
      // a bag emptied here. The lines it returns are not added to the report.
      ledger_->Check(engine_->GetScene(), lost);
      break;
    }
    StepAllowance allowance;
    // Read before Act, because a battle may end within the step and leave no sign of itself
    // afterwards. Together with the same test after Act it covers battles that end in the step and
    // those that begin in it.
    const bool battleBefore = modes.IsInBattleMode() || modes.IsBattleEntryTransitionInProgress();
    // Only steps that begin on the map with no result open count, so long battles do not use up
    // the time before heading home.
    if (modes.CurrentMode() == Mode::Map && !resultOpen) ++mapSteps;
    Act(!dawdle && mapSteps >= homeAfter, allowance, report);
    if (dawdle && mapSteps > 30 && modes.CurrentMode() == Mode::Map && !resultOpen &&
        screens_.map->HasActiveTimeLimit() && !screens_.map->IsMapTimeExpired()) {
      // Waits out the countdown on the map (ambushes may spring meanwhile).
      finger_->WaitCoarse(std::min(screens_.map->RemainingTimeSeconds() + 1.f, 120.f), 0.25f);
      ++report.tally["finger: long idle on the map"];
    }
    // Joined with |= so that a permission already given by Act is kept.
    allowance.consumablesUsed |=
        battleBefore || modes.IsInBattleMode() || modes.IsBattleEntryTransitionInProgress();
    ++report.steps;
    step_ = step + 1;
    Check(index, step_, allowance, report);
  }
}

void SoakRunner::PlayBase(SoakReport& report) {
  eng::Scene& scene = engine_->GetScene();
  // One draw picks the activity, but a failed tap falls through to the next branch: at 0.2 without
  // a reachable inventory button the character screen is tried, and then recruiting. From 0.76
  // upwards the base is left alone.
  const float r = Chance();
  if (r < 0.3f && finger_->Tap("InventoryButton")) {
    ++report.tally["base: warehouse opened"];
    finger_->Wait(0.6f);
    const eng::GameObject* screen = &screens_.inventory->GetGameObject();
    for (int n = eng::Random::Range(1, 6); n > 0; --n) {
      StepAllowance allowance;
      const float a = Chance();
      // Of the actions here 30% store from the bag, 15% take back, 15% store all, 10% sort, 10%
      // change the tab and 20% use or sell an item.
      if (a < 0.3f) {
        DragBetweenGrids("BagGrid", "WarehouseGrid", screen, report);
      } else if (a < 0.45f) {
        DragBetweenGrids("WarehouseGrid", "BagGrid", screen, report);
      } else if (a < 0.6f) {
        if (finger_->Tap("StoreAll", screen)) ++report.tally["base: store all"];
      } else if (a < 0.7f) {
        if (finger_->Tap("Sort", screen)) ++report.tally["base: sort"];
      } else if (a < 0.8f) {
        static constexpr const char* kTabs[] = {"TabConsumable", "TabEquipment",
                                                "TabMaterial",   "TabBuildingMaterial",
                                                "TabQuestItem",  "TabMiscellaneous"};
        finger_->Tap(kTabs[eng::Random::Range(0, 6)], screen);
      } else {
        // Tap an item for its card, then use it (a consumable) or sell it.
        game::ItemGrid* grid =
            GridNamed(scene, Chance() < 0.5f ? "BagGrid" : "WarehouseGrid", screen);
        game::Item* item = grid ? Pick(ItemsByCell(*grid)) : nullptr;
        if (item && item->Runtime() && item->itemData()) {
          allowance.spentItemId = item->itemData()->itemID;
          // A sale may take the whole stack, so all of it may go. The count is read before the
          // tap, while the item is sure to exist.
          allowance.spentCount = item->Runtime()->Count();
          finger_->TapAt(SoakFinger::CentreOf(item->GetGameObject()));
          finger_->Wait(0.4f);
          // Sell is tried both when the draw is against using and when there is no Use button to
          // press, so an item that cannot be used still gets a chance to be sold.
          if (Chance() < 0.6f && finger_->Tap("Use"))
            ++report.tally["base: used an item"];
          else if (finger_->Tap("Sell"))
            ++report.tally["base: sold an item"];
          finger_->Wait(0.3f);
          finger_->Tap("CloseCard");
        }
      }
      finger_->Wait(0.3f);
      ++report.steps;
      Check(expedition_, ++step_, allowance, report);
    }
    finger_->Tap("CloseInventory", screen);
    finger_->Wait(0.6f);
  } else if (r < 0.5f && finger_->Tap("CharacterButton", &screens_.menu->GetGameObject())) {
    PlayCharacterScreen(report);
  } else if (r < 0.56f) {
    Recruit(report);
    ++report.steps;
    Check(expedition_, ++step_, {}, report);
  } else if (r < 0.66f) {
    ArrangeParty(report);
    ++report.steps;
    Check(expedition_, ++step_, {}, report);
  } else if (r < 0.76f && finger_->Tap("SettingsButton")) {
    finger_->Wait(0.6f);
    const eng::GameObject* panel = &screens_.settings->GetGameObject();
    if (Chance() < 0.5f) {
      if (finger_->Tap("Save", panel)) ++report.tally["base: saved"];
    } else {
      game::SaveManager* save = game::SaveManager::Instance();
      game::GameSaveData onDisk;
      std::string error;
      const std::string binding = save ? game::SaveIdentityHelper::GetAccountBindingHash(
                                             save->CurrentProvider(), save->CurrentUserId())
                                       : std::string();
      // The file is read before the load is tapped, so the expected pieces come from the save and
      // not from what the game made of it. Without a readable save the load is not tried.
      const bool hasSave =
          save && game::SaveFileIO::TryRead(save->GetCurrentSavePath(), binding, onDisk, error) ==
                      game::SaveReadStatus::Ok;
      // The first tap arms the load, a second one confirms it; sometimes the finger stops there.
      if (hasSave && finger_->Tap("Load", panel)) {
        finger_->Wait(0.3f);
        if (Chance() < 0.8f && finger_->Tap("Load", panel)) {
          finger_->Wait(0.3f);
          // Each Check clears the log, so a match can only come from this step and not from an
          // earlier load.
          if (log_->Contains(eng::LogLevel::Info, "[SaveManager] Load completed")) {
            ++report.tally["base: loaded the save"];
            // Only a load that went through replaces the baseline. After a refused or unconfirmed
            // one the next Check compares with the last census as usual, and so shows whether the
            // attempt changed anything.
            ledger_->ExpectLoaded(SoakLedger::PiecesInSave(onDisk));
          } else {
            ++report.tally["base: load refused"];
          }
        } else {
          ++report.tally["base: load not confirmed"];
        }
      }
    }
    finger_->Wait(0.4f);
    finger_->Tap("Close", panel);
    finger_->Wait(0.6f);
    ++report.steps;
    Check(expedition_, ++step_, {}, report);
  }
}

// The map list and the description popup, by taps: a random map, a random difficulty, enter.
// When a tap finds nothing to press the runner enters a random map through the mode controller
// (and counts it).
void SoakRunner::EnterRandomMap(SoakReport& report) {
  game::BattleModeController& modes = *game::BattleModeController::Instance();
  bool entered = false;
  if (finger_->Tap("MapsButton")) {
    finger_->Wait(0.6f);
    // The buttons are named by prefix, so the choice is among the maps that can be pressed now.
    if (eng::Button* map = Pick(finger_->Pressable("MapButton_", nullptr, true))) {
      finger_->Tap(map);
      finger_->Wait(0.6f);
      // The selected difficulty's button cannot be pressed: half the time the first one stays.
      eng::Button* difficulty =
          Chance() < 0.5f ? Pick(finger_->Pressable("DifficultyButton")) : nullptr;
      if (difficulty) {
        finger_->Tap(difficulty);
        finger_->Wait(0.2f);
      }
      entered = finger_->Tap("EnterMapButton");
      finger_->Wait(0.6f);
    }
  }
  // A tap on the enter button does not prove that the map opened, so the mode is asked as well;
  // failing either, the fallback below runs.
  if (entered && modes.CurrentMode() == Mode::Map) {
    ++report.tally["map: " + screens_.map->CurrentMapId()];
  } else {
    // Back to the base screen first: whatever opened closes.
    for (const char* name : {"CloseButton", "BackButton"})
      while (finger_->Tap(name)) finger_->Wait(0.5f);
    game::MapController& map = *screens_.map;
    // With no map to enter the step is not counted and no check runs.
    if (map.mapProfiles.empty()) return;
    const std::string id =
        map.mapProfiles[static_cast<size_t>(eng::Random::Range(0, int(map.mapProfiles.size())))]
            .mapId;
    modes.EnterMap(id);
    finger_->Wait(0.5f);
    ++report.tally["map: entered by the mode controller: " + id];
  }
  ++report.steps;
  Check(expedition_, ++step_, {}, report);
}

void SoakRunner::Act(bool headHome, StepAllowance& allowance, SoakReport& report) {
  eng::Scene& scene = engine_->GetScene();
  game::BattleModeController& modes = *game::BattleModeController::Instance();
  // The tests run from what lies on top to what lies beneath, and the first match takes the step.
  // An ad may cover the result panel, so it must be handled first; the plain map comes last, when
  // nothing else claims the input.
  if (game::SimulatedAdOverlay* ad = scene.FindFirst<game::SimulatedAdOverlay>(true);
      ad && ad->IsShowing()) {
    if (Chance() < 0.25f && finger_->Tap("Close", &ad->GetGameObject()))
      ++report.tally["ad: closed early"];
    else
      finger_->Wait(1.f);
    return;
  }
  if (IsOpen(screens_.battleResult)) {
    ActOnResult(allowance, report);
    return;
  }
  if (modes.IsBattleEntryTransitionInProgress()) {
    finger_->Wait(0.5f);
    ++report.tally["battle: entry waited"];
    return;
  }
  if (modes.IsInBattleMode()) {
    game::BattleManager* battle = game::BattleManager::Instance();
    // The draw is made only while a battle runs, and about 3% of those steps try to escape.
    // Without a button to press the step becomes a wait of 1 to 5 seconds.
    if (battle && battle->IsBattleRunning() && Chance() < 0.03f && screens_.battleHud &&
        finger_->Tap("EscapeButton", &screens_.battleHud->GetGameObject())) {
      ++report.tally["battle: escape tried"];
      finger_->Wait(0.3f);
      // The mode is looked at again because a press on the button does not mean that the escape
      // worked.
      if (!modes.IsInBattleMode()) ++report.tally["battle: escaped"];
    } else {
      finger_->Wait(eng::Random::Range(1.f, 5.f));
      ++report.tally["battle: watched"];
    }
    return;
  }
  if (auto* preview = scene.FindFirst<game::MapEnemyPreviewPanel>(true); IsOpen(preview)) {
    const eng::GameObject* scope = &preview->GetGameObject();
    const float r = Chance();
    // A failed tap moves on to the next button: at 0.1 without an escape button, closing is tried
    // and then the fight. An ambush that offers fewer buttons therefore still moves forward.
    if (r < 0.2f && finger_->Tap("EscapeButton", scope)) {
      ++report.tally["ambush: escape tried"];
    } else if (r < 0.3f && finger_->Tap("CloseButton", scope)) {
      ++report.tally["preview: closed"];
    } else if (finger_->Tap("ChallengeButton", scope)) {
      ++report.tally["preview: fight"];
    } else {
      finger_->Wait(0.3f);
    }
    finger_->Wait(0.3f);
    return;
  }
  if (auto* loot = scene.FindFirst<game::MapNodeSearchLootPanel>(true); IsOpen(loot)) {
    ActOnLoot(report);
    return;
  }
  if (modes.CurrentMode() == Mode::Map) {
    if (game::UIManager* ui = game::UIManager::Instance(); ui && ui->IsWorldInputBlocked()) {
      // Some other screen came up (the party screen from the map, say): close it.
      for (const char* name : {"CloseButton", "Close", "CloseInventory", "CloseCard"})
        if (finger_->Tap(name)) {
          ++report.tally["finger: closed another screen"];
          break;
        }
      ++report.tally["finger: world input blocked"];
      finger_->Wait(0.5f);
      return;
    }
    ActOnMap(headHome, report);
    return;
  }
  finger_->Wait(0.5f);
  ++report.tally["finger: waited"];
}

void SoakRunner::ActOnResult(StepAllowance& allowance, SoakReport& report) {
  game::BattleResultPanel& result = *screens_.battleResult;
  game::BattleModeController& modes = *game::BattleModeController::Instance();
  const eng::GameObject* scope = &result.GetGameObject();
  // The ad leaves the result panel for a later step, so the outcome is neither counted nor given
  // an allowance here.
  if (Chance() < 0.6f && finger_->Tap("RewardedAd", scope)) {
    ++report.tally["result: rewarded ad"];
    finger_->Wait(0.5f);
    return;
  }
  const game::BattleOutcome outcome = result.ActiveOutcome();
  // Named before the panel is closed, as closing it may reset the outcome and the map's state. The
  // timeout is tested first so that it is not counted as a lost battle.
  std::string what;
  if (modes.IsMapTimeoutResultPending())
    what = "timed out";
  else if (outcome == game::BattleOutcome::PlayerWin && screens_.map->IsResolvingMapResult())
    what = "evacuated";
  else if (outcome == game::BattleOutcome::PlayerWin)
    what = "battle won";
  else
    what = "battle lost";
  // Anything but a win may cost the bag. The ledger takes this as the most that may go, so a bag
  // that survives also passes.
  allowance.bagLoss = outcome != game::BattleOutcome::PlayerWin;
  const bool closed =
      (Chance() < 0.15f && finger_->Tap("BackToMainMenu", scope)) || finger_->Tap("Close", scope);
  if (closed)
    ++report.tally["outcome: " + what];
  else
    ++report.tally["result: nothing to press"];
  finger_->Wait(0.6f);
}

void SoakRunner::ActOnLoot(SoakReport& report) {
  eng::Scene& scene = engine_->GetScene();
  // Used without a null test: Act calls this only after it found the same panel open.
  auto* loot = scene.FindFirst<game::MapNodeSearchLootPanel>(true);
  if (loot->IsRevealing()) {
    finger_->Wait(1.f);
    return;
  }
  const eng::GameObject* scope = &loot->GetGameObject();
  const float r = Chance();
  // Half the steps move loot into the bag and 15% move it back, so a search tends to fill the bag.
  // Another 10% drop an item at a random point and the last quarter closes the panel.
  if (r < 0.5f) {
    DragBetweenGrids(nullptr, "BagGrid", scope, report);
  } else if (r < 0.65f) {
    DragBetweenGrids("BagGrid", nullptr, scope, report);
  } else if (r < 0.75f) {
    // A drag from a loot item to anywhere on the screen.
    game::ItemGrid* grid = loot->lootGrid.Get();
    // The drop may miss every grid. The item must then be back in some container, or the next
    // census reports it as held or lost.
    if (game::Item* item = grid ? Pick(ItemsByCell(*grid)) : nullptr) {
      const eng::Vector2 to{eng::Random::Range(0.f, float(backend_->ScreenWidth())),
                            eng::Random::Range(0.f, float(backend_->ScreenHeight()))};
      finger_->Drag(SoakFinger::CentreOf(item->GetGameObject()), to, eng::Random::Range(2, 8),
                    Chance() < 0.2f);
      ++report.tally["loot: stray drag"];
    }
  } else {
    if (finger_->Tap("CloseButton", scope)) ++report.tally["loot: closed"];
    finger_->Wait(0.5f);
  }
}

// A drag of a random item of one grid to a random cell of another; a null name is the search
// loot grid. Sometimes the item is turned on the way.
void SoakRunner::DragBetweenGrids(const char* fromName, const char* toName,
                                  const eng::GameObject* scope, SoakReport& report) {
  eng::Scene& scene = engine_->GetScene();
  auto* lootPanel = scene.FindFirst<game::MapNodeSearchLootPanel>(true);
  const auto resolve = [&](const char* name) -> game::ItemGrid* {
    if (name) return GridNamed(scene, name, scope);
    return lootPanel ? lootPanel->lootGrid.Get() : nullptr;
  };
  game::ItemGrid* from = resolve(fromName);
  game::ItemGrid* to = resolve(toName);
  // A missing grid or an empty source ends the gesture without a tally; the caller still counts
  // the step.
  if (!from || !to) return;
  game::Item* item = Pick(ItemsByCell(*from));
  if (!item) return;
  // The cell may be taken or too near the edge for the item, so refused drops are tried as well.
  // The tally below therefore counts drags, not moved items.
  const eng::Vector2 target = CellCentre(*to, eng::Random::Range(0, to->GridWidth()),
                                         eng::Random::Range(0, to->GridHeight()));
  finger_->Drag(SoakFinger::CentreOf(item->GetGameObject()), target, eng::Random::Range(3, 9),
                Chance() < 0.15f);
  ++report.tally[std::string("drag: ") + (fromName ? fromName : "loot") + " to " +
                 (toName ? toName : "loot")];
}

void SoakRunner::ActOnMap(bool headHome, SoakReport& report) {
  game::MapController& map = *screens_.map;
  // Nothing is tapped during a walk; the step just lets half a second pass.
  if (map.IsMoving()) {
    finger_->Wait(0.5f);
    ++report.tally["map: walk waited"];
    return;
  }
  eng::Scene& scene = engine_->GetScene();
  auto* actions = scene.FindFirst<game::MapNodeActionPanel>(true);
  // Collected anew on each call, because the panel may replace its buttons whenever frames run.
  // The list holds only those a finger can press at this moment.
  const auto actionButtons = [&] {
    std::vector<game::MapNodeActionButton*> found;
    if (!actions) return found;
    for (const auto& ref : actions->RuntimeButtons())
      if (game::MapNodeActionButton* b = ref.Get();
          b && b->button && finger_->CanPress(b->GetGameObject()) && b->button->IsInteractable())
        found.push_back(b);
    return found;
  };
  // Revealed nodes a finger can reach on the screen now.
  const auto reachable = [&] {
    std::vector<std::pair<std::string, eng::Vector2>> found;
    for (const std::string& id : map.NodeIds()) {
      game::MapNodeViewBase* view = map.GetNodeView(id);
      eng::Vector2 at;
      // The current node is left out, so a walk picks a different one. The screen test comes last
      // and fills in the point that is stored with the id.
      if (view && view->TakesTaps() && id != map.CurrentNodeId() &&
          finger_->WorldOnScreen(view->GetTransform().Position(), at))
        found.emplace_back(id, at);
    }
    return found;
  };
  const auto dragMap = [&] {
    const float w = float(backend_->ScreenWidth()), h = float(backend_->ScreenHeight());
    // Starts in the middle 60% of the width and between 35% and 80% of the height; on a screen
    // 1000 wide that is x 200 to 800.
    const eng::Vector2 from{eng::Random::Range(0.2f * w, 0.8f * w),
                            eng::Random::Range(0.35f * h, 0.8f * h)};
    const eng::Vector2 to{from.x + eng::Random::Range(-0.3f * w, 0.3f * w),
                          from.y + eng::Random::Range(-0.2f * h, 0.2f * h)};
    finger_->Drag(from, to, eng::Random::Range(3, 10), false);
    ++report.tally["map: dragged"];
  };

  // Drags the map so that a world point comes towards the middle of the screen.
  const auto bringIntoView = [&](eng::Vector3 world) {
    eng::Camera* camera = eng::Camera::Main();
    if (!camera) return;
    const float w = float(backend_->ScreenWidth()), h = float(backend_->ScreenHeight());
    const eng::Vector3 s = camera->WorldToScreenPoint(world);
    const eng::Vector2 centre{w / 2, h * 0.55f};
    // The move is limited to 60% of the width and 40% of the height and is split evenly around the
    // centre, so both ends stay on the screen. With a width of 1000 and a node at x 1300, the
    // wanted -800 becomes -600 and the finger goes from 800 to 200. A node further away takes
    // several steps.
    const eng::Vector2 d{std::clamp(centre.x - s.x, -0.6f * w, 0.6f * w),
                         std::clamp(centre.y - s.y, -0.4f * h, 0.4f * h)};
    finger_->Drag({centre.x - d.x / 2, centre.y - d.y / 2},
                  {centre.x + d.x / 2, centre.y + d.y / 2}, 6, false);
    ++report.tally["map: dragged into view"];
  };

  if (headHome) {
    const std::string& evac = map.SelectedEvacNodeId();
    if (map.CurrentNodeId() == evac) {
      const auto evacuate = game::MapNodeActionConfig::Create(game::MapNodeActionType::Evacuate,
                                                              "Evacuate", "", true, false);
      // The label comes from the panel's own function, so the comparison below follows a change of
      // its wording. The config is made only to ask for that text.
      const std::string label = game::MapNodeActionPanel::GetActionDisplayLabel(&evacuate);
      for (game::MapNodeActionButton* b : actionButtons())
        if (b->label && b->label->GetText() == label) {
          finger_->Tap(b->button.Get());
          ++report.tally["map: evacuate tapped"];
          finger_->Wait(0.5f);
          return;
        }
      ++report.tally["map: no evacuation button"];
      // No evacuation button in reach: a tap on the node shows its actions again; a node off
      // the screen is dragged into view first.
      if (game::MapNodeViewBase* view = map.GetNodeView(evac)) {
        eng::Vector2 at;
        if (finger_->WorldOnScreen(view->GetTransform().Position(), at))
          finger_->TapAt(at);
        else
          bringIntoView(view->GetTransform().Position());
      }
      finger_->Wait(0.5f);
      return;
    }
    // The revealed node on screen that lies furthest along a path to the evacuation.
    const auto path = map.FindPath(map.CurrentNodeId(), evac, false);
    const auto nodes = reachable();
    // Walked from the far end, so the first match saves the most steps: on a path A, B, C, D with
    // B and C in reach, C is tapped.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const auto found = std::find_if(nodes.begin(), nodes.end(),
                                      [&](const auto& node) { return node.first == *it; });
      if (found != nodes.end()) {
        finger_->TapAt(found->second);
        ++report.tally["map: walked home"];
        finger_->Wait(0.5f);
        return;
      }
    }
    // Also reached when there is no path at all. A random drag changes which nodes are on the
    // screen for the next step.
    dragMap();
    return;
  }

  // 35% tap a node, 35% an action, 10% drag the map, 10% idle and 10% tap at random. With no node
  // in reach the first case drags instead, so that others may come into view.
  const float r = Chance();
  if (r < 0.35f) {
    const auto nodes = reachable();
    if (!nodes.empty()) {
      finger_->TapAt(nodes[static_cast<size_t>(eng::Random::Range(0, int(nodes.size())))].second);
      ++report.tally["map: node tapped"];
      finger_->Wait(0.5f);
      return;
    }
    dragMap();
  } else if (r < 0.7f) {
    if (game::MapNodeActionButton* b = Pick(actionButtons())) {
      finger_->Tap(b->button.Get());
      ++report.tally["map: action tapped"];
    }
    finger_->Wait(0.5f);
  } else if (r < 0.8f) {
    dragMap();
  } else if (r < 0.9f) {
    finger_->Wait(eng::Random::Range(0.5f, 4.f));
  } else {
    // A stray tap anywhere on the screen.
    finger_->TapAt({eng::Random::Range(0.f, float(backend_->ScreenWidth())),
                    eng::Random::Range(0.f, float(backend_->ScreenHeight()))});
    ++report.tally["finger: stray tap"];
    finger_->Wait(0.3f);
  }
}

}  // namespace soak
