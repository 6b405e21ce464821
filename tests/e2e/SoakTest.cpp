/*
 * Checks the soak tool at three levels: a whole random run must end without faults, two runs of
 * one seed must leave identical traces, and the ledger behind those checks must report planted
 * breakages. The first two tests need only options and a runner. The ledger tests build their own
 * game and change its inventory directly, with a clean check before each change so that the next
 * one has a state to compare with. A last test covers the item order that seeded picks rely on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "game/Inventory/InventoryGridData.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Items/ItemRuntime.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/Session/SaveManager.h"
#include "game/UI/Items/ItemGrid.h"
#include "support/TestDir.h"
#include "tools/soak/SoakLedger.h"
#include "tools/soak/SoakRunner.h"

namespace {

// Serves both as failure text and as the string searched for an expected fault; no lines give an
// empty string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// A short soak: a few random expeditions of the whole game, played by the finger, every step's
// books checked (items, wallet, the save read back).
TEST(Soak, AFewRandomExpeditionsKeepTheBooks) {
  soak::SoakOptions options;
  options.expeditions = 6;
  options.seed = 21;
  soak::SoakRunner runner(options);
  const soak::SoakReport report = runner.Run();
  ASSERT_FALSE(report.setupFailed) << report.setupError;
  EXPECT_EQ(report.expeditions, 6);
  // Six expeditions need more than 30 checks, so a run that stalls early cannot pass merely by
  // having found no faults.
  EXPECT_GT(report.checks, report.expeditions * 5);
  EXPECT_EQ(report.faultCount, 0) << Lines(report.faults);
  // Sums the tally entries whose key begins with "outcome: "; rfind from position 0 is a prefix
  // test.
  int64_t ended = 0;
  for (const auto& [what, count] : report.tally)
    if (what.rfind("outcome: ", 0) == 0) ended += count;
  EXPECT_GT(ended, 0) << "expeditions end through their result screens";
}

// Two runs of one seed are one run, step by step: every choice of the finger and of the game
// comes from the seed, none from where things happen to live in memory.
TEST(Soak, OneSeedReplaysTheSameRunStepByStep) {
  const TestDir dir("soak-replay");
  std::vector<std::vector<std::string>> traces;
  // Blocks of many sizes, every other one freed, held through the second run: its objects then
  // live elsewhere than the first run's, as in another process.
  std::vector<std::unique_ptr<char[]>> ballast;
  for (int run = 0; run < 2; ++run) {
    if (run == 1) {
      // Sizes cycle through 61 steps of 24 bytes, from 16 up to 16 + 60 * 24 = 1456.
      for (size_t i = 0; i < 4096; ++i)
        ballast.push_back(std::make_unique<char[]>(16 + i % 61 * 24));
      // Freeing the even blocks leaves 2048 gaps between 2048 live ones, which the second run's
      // allocations can fall into.
      for (size_t i = 0; i < ballast.size(); i += 2) ballast[i].reset();
    }
    soak::SoakOptions options;
    options.expeditions = 4;
    options.seed = 6;
    options.traceFile = dir / ("run" + std::to_string(run) + ".txt");
    soak::SoakRunner runner(options);
    const soak::SoakReport report = runner.Run();
    ASSERT_FALSE(report.setupFailed) << report.setupError;
    std::ifstream in(options.traceFile);
    std::vector<std::string>& lines = traces.emplace_back();
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One trace line per check: without this, two traces cut short at the same place would compare
    // equal.
    ASSERT_EQ(static_cast<int64_t>(lines.size()), report.checks);
  }
  // With both ends given, mismatch copes with traces of different lengths. Both iterators reach
  // their ends only when the traces are equal; if one is a prefix of the other, just one does,
  // hence the "(end)" guards before dereferencing.
  const auto [first, second] =
      std::mismatch(traces[0].begin(), traces[0].end(), traces[1].begin(), traces[1].end());
  EXPECT_TRUE(first == traces[0].end() && second == traces[1].end())
      << "the runs part at\n  " << (first == traces[0].end() ? "(end)" : *first) << "\n  "
      << (second == traces[1].end() ? "(end)" : *second);
}

// The books themselves: each broken rule is reported, and what a step may do is not.
class SoakLedgerTest : public ::testing::Test {
 public:
  // The members are public because the step functions below reach them through a SoakLedgerTest
  // reference, which a derived test class could not do with protected ones. The account is set
  // directly, without a login tap.
  void SetUp() override {
    eng::Paths::SetPersistentDataPath(dir_.Path());
    game::RegisterGameAssetTypes(assets_);
    std::string error;
    ASSERT_TRUE(assets_.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    engine_ = std::make_unique<eng::Engine>(std::make_unique<eng::HeadlessBackend>());
    game::GameScene::BuildGame(engine_->GetScene(), assets_);
    game::SaveManager::Instance()->SetCurrentAccount("guest", "soak");
    engine_->StepFrames(2);
    inventory_ = game::InventoryManager::Instance();
    ASSERT_NE(inventory_, nullptr);
    // NewItem takes the front of this list, which must not be empty.
    ASSERT_FALSE(inventory_->GetAllItemDefinitions().empty());
  }
  void TearDown() override {
    engine_.reset();
    eng::Paths::ResetPersistentDataPath();
  }

  // Two calls give separate runtimes of the same definition, so a second one counts as an extra
  // item and not as the first one moved.
  std::shared_ptr<game::ItemRuntime> NewItem() {
    return inventory_->CreateRuntimeFromDefinition(inventory_->GetAllItemDefinitions().front(),
                                                   false);
  }

  eng::LogCapture log_;
  TestDir dir_{"soak-ledger"};
  eng::AssetDatabase assets_;
  std::unique_ptr<eng::Engine> engine_;
  game::InventoryManager* inventory_ = nullptr;
};

// Each case starts with one known item in the bag, takes a clean check, performs its step and
// checks again under the case's allowance. Emptying the bag appears twice to show that the
// allowance alone decides whether it is a fault.
TEST_F(SoakLedgerTest, ReportsEachBrokenRuleAndNothingAStepMayDo) {
  struct Case {
    const char* name;
    std::function<void(SoakLedgerTest&, const std::shared_ptr<game::ItemRuntime>&)> step;
    soak::StepAllowance allowance;
    const char* fault;  // null: no fault
  };
  soak::StepAllowance bagLoss;
  bagLoss.bagLoss = true;
  const Case cases[] = {
      {"nothing happens", [](SoakLedgerTest&, const auto&) {}, {}, nullptr},
      {"the same item also in the warehouse",
       [](SoakLedgerTest& t, const auto& item) { t.inventory_->TryStoreInWarehouse(item); },
       {},
       "held in two places"},
      {"an item from nowhere",
       [](SoakLedgerTest& t, const auto&) { t.inventory_->TryStoreInBag(t.NewItem()); },
       {},
       "duplicated"},
      {"the bag emptied without a loss",
       [](SoakLedgerTest& t, const auto&) { t.inventory_->ClearBagInventory(); },
       {},
       "lost"},
      {"the bag emptied by a lost battle",
       [](SoakLedgerTest& t, const auto&) { t.inventory_->ClearBagInventory(); }, bagLoss, nullptr},
      {"an item moved to the warehouse",
       [](SoakLedgerTest& t, const auto& item) { t.inventory_->TryMoveBagItemToWarehouse(item); },
       {},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the bag is cleared, so the warehouse keeps what earlier cases put there. The item held
    // in two places by the second case is thereby left in one, and does not disturb the next case.
    inventory_->ClearBagInventory();
    const auto item = NewItem();
    ASSERT_TRUE(inventory_->TryStoreInBag(item));
    // A new ledger for each case, so nothing remembered from the previous one counts as lost or
    // duplicated.
    soak::SoakLedger ledger(dir_ / "check.sav");
    ASSERT_EQ(ledger.Check(engine_->GetScene(), {}), std::vector<std::string>{});
    c.step(*this, item);
    const std::vector<std::string> faults = ledger.Check(engine_->GetScene(), c.allowance);
    if (!c.fault) {
      EXPECT_TRUE(faults.empty()) << Lines(faults);
    } else {
      ASSERT_FALSE(faults.empty());
      // A substring is enough: the rest of the wording may change, and further faults may be
      // reported beside it.
      EXPECT_NE(Lines(faults).find(c.fault), std::string::npos) << Lines(faults);
    }
  }
}

// The finger picks items by their cell, not by where their views live in memory, so that a
// seeded pick is the same item in every run.
TEST_F(SoakLedgerTest, TheFingerSeesAGridsItemsRowByRow) {
  inventory_->ClearBagInventory();
  for (const auto& definition : inventory_->GetAllItemDefinitions()) {
    if (inventory_->BagInventoryData->Items().size() >= 6) break;
    // The result is ignored on purpose: a definition that does not fit is passed over, and the
    // count after the loop decides.
    inventory_->TryStoreInBag(inventory_->CreateRuntimeFromDefinition(definition, false));
  }
  ASSERT_EQ(inventory_->BagInventoryData->Items().size(), 6u);
  game::ItemGrid* bag = nullptr;
  for (game::ItemGrid* grid : engine_->GetScene().FindAll<game::ItemGrid>(true))
    if (grid->GetGameObject().Name() == "BagGrid") bag = grid;
  ASSERT_NE(bag, nullptr);
  // The bag screen is never opened here, so the grid is filled from the data by hand.
  bag->BuildFromData(inventory_->BagInventoryData);
  std::vector<std::pair<int, int>> cells;
  for (game::Item* item : soak::ItemsByCell(*bag)) {
    const auto entry = bag->EntryOf(item);
    ASSERT_NE(entry, nullptr);
    // Row before column, since pairs compare their first member first: {0, 3} sorts before {1, 0},
    // which is row-by-row order.
    cells.push_back({entry->y, entry->x});
  }
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_TRUE(std::is_sorted(cells.begin(), cells.end()));
}

}  // namespace
