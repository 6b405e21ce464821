/*
 * Loads correctly signed saves with impossible contents and checks that bad values are bounded,
 * unusable records are dropped or set aside, and the rest still loads. Each save starts as a
 * snapshot of a rich SaveWorld, is altered in memory, written to the guest's path and loaded back
 * through the save service. The results are read twice: from the running services, and from a new
 * snapshot, which shows what the next save would contain. The log is checked too, because a save
 * with thousands of bad records must not produce thousands of warnings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "game/Common/LoadWarnings.h"
#include "game/SaveSystem/SaveCryptoHelper.h"
#include "game/SaveSystem/SaveFileIO.h"
#include "game/SaveSystem/SaveIdentityHelper.h"
#include "support/TestDir.h"
#include "tests/game/SaveManager/SaveWorld.h"

namespace game {
namespace {

// Saves signed with the game's own keys (a player can make them, the keys ship with the game)
// that hold numbers and records no play could make.
class HostileSaveTest : public testing::Test {
 protected:
  void SetUp() override { eng::Paths::SetPersistentDataPath(folder.Path()); }
  // The data path is global, so it is put back before the temporary folder goes away.
  void TearDown() override { eng::Paths::ResetPersistentDataPath(); }

  // Encrypts for the guest account and writes to the guest's path, so the load gets past its
  // integrity and account checks and reaches the code that reads the records. A failed ASSERT in
  // here leaves only this helper, not the calling test.
  static void WriteSigned(const GameSaveData& data) {
    const auto envelope = SaveCryptoHelper::Encrypt(
        data.ToJsonText(), SaveIdentityHelper::GetAccountBindingHash("", ""));
    std::string error;
    ASSERT_TRUE(SaveFileIO::TryWriteEnvelope(SaveFileIO::GetSaveFilePath("", ""), envelope, error))
        << error;
  }

  // Goes through the whole list instead of stopping at the first match, so that a building saved
  // twice is reported as a failure. The result points into `data`, or is null when the id is
  // absent.
  static const BuildingSaveData* Building(const GameSaveData& data, const std::string& id) {
    const BuildingSaveData* found = nullptr;
    for (const auto& b : data.buildings) {
      if (b.buildingId != id) continue;
      EXPECT_EQ(found, nullptr) << "one state per building: " << id;
      found = &b;
    }
    return found;
  }
  static int LevelSaved(const GameSaveData& data, const std::string& id) {
    const BuildingSaveData* b = Building(data, id);
    // -1000 is no level a row expects, so a missing state fails the comparison instead of passing
    // for level 0.
    return b ? b->currentLevel : -1000;
  }
  // Looks through the equipment pages only, and returns pointers into `data` that last no longer
  // than it does.
  static std::vector<const InventoryItemSaveData*> WarehouseItems(const GameSaveData& data,
                                                                  const std::string& id) {
    std::vector<const InventoryItemSaveData*> out;
    for (const auto& page : data.inventory.equipmentPages) {
      for (const auto& item : page.items) {
        if (item.itemId == id) out.push_back(&item);
      }
    }
    return out;
  }

  eng::LogCapture log;
  TestDir folder;
};

TEST_F(HostileSaveTest, LevelsCountersAndRecordsAreBoundedWhereTheyAreRead) {
  SaveWorld world;
  world.MakeRichState();
  const GameSaveData base = world.Snapshot();
  // The rows index the first character and its first equipment without checking, so the test stops
  // here if the rich state is ever changed.
  ASSERT_EQ(base.characters.at(0).characterId, "p_001");
  ASSERT_EQ(base.characters.at(0).equipments.at(0).itemId, "equip_smg_vector");
  const std::vector<AffixSaveData> smgAffixes = base.characters[0].equipments[0].affixes;

  // One forged save: `forge` alters a copy of the base snapshot, `sees` checks the running
  // services after the load, and `savedBack` checks a snapshot taken from them.
  struct Row {
    const char* name;
    std::function<void(GameSaveData&)> forge;
    const char* warning;  // a fragment of the warning the load gives; null for none
    std::function<void(SaveWorld&)> sees;
    std::function<void(const GameSaveData&)> savedBack;
  };
  const std::vector<Row> rows = {
      {"a building at the largest level",
       [](GameSaveData& d) {
         // Replaces the whole list, so this is the only building in the save. Level 5 is the
         // highest defined for it; the upgrade check must then answer with the maximum rather than
         // work with INT_MAX + 1.
         d.buildings = {{"building_hq", INT_MAX, true}};
       },
       "Building building_hq level 2147483647 is outside 0..5; read as 5",
       [](SaveWorld& w) {
         EXPECT_EQ(w.buildings->GetCurrentLevel("building_hq"), 5);
         std::string reason;
         EXPECT_FALSE(w.buildings->CanUpgrade("building_hq", reason));
         EXPECT_EQ(reason, "Already at max level.");
       },
       [](const GameSaveData& d) { EXPECT_EQ(LevelSaved(d, "building_hq"), 5); }},
      {"a building at level 999",
       [](GameSaveData& d) {
         // The bound is per building: 999 becomes 4 here, while building_hq above stops at 5.
         d.buildings = {{"building_medical", 999, true}};
       },
       "read as 4",
       [](SaveWorld& w) {
         EXPECT_EQ(w.buildings->GetCurrentLevel("building_medical"), 4);
         EXPECT_EQ(w.buildings->GetCurrentLevel("building_hq"), 1) << "the others start afresh";
       },
       [](const GameSaveData& d) { EXPECT_EQ(LevelSaved(d, "building_medical"), 4); }},
      {"a building at level -5",
       [](GameSaveData& d) {
         // Read as 0, which is still a usable state: the building has a next level to offer.
         d.buildings = {{"building_residence", -5, true}};
       },
       "read as 0",
       [](SaveWorld& w) {
         EXPECT_EQ(w.buildings->GetCurrentLevel("building_residence"), 0);
         const BuildingLevelConfig* next = nullptr;
         EXPECT_TRUE(w.buildings->TryGetNextLevelConfig("building_residence", next))
             << "it can be built";
       },
       [](const GameSaveData& d) { EXPECT_EQ(LevelSaved(d, "building_residence"), 0); }},
      {"a building nothing defines",
       [](GameSaveData& d) {
         // Added to the existing list, so building_hq keeps the level 2 of the rich state. The
         // unknown state is carried through and written out again, not thrown away by a load.
         d.buildings.push_back({"building_gone", 3, true});
       },
       "Building without a definition kept as saved: building_gone",
       [](SaveWorld& w) {
         const BuildingRuntimeData* state = nullptr;
         ASSERT_TRUE(w.buildings->TryGetRuntime("building_gone", state));
         EXPECT_EQ(state->currentLevel, 3) << "kept as saved";
         EXPECT_EQ(w.buildings->GetCurrentLevel("building_hq"), 2) << "the rest loads";
       },
       [](const GameSaveData& d) {
         EXPECT_EQ(LevelSaved(d, "building_gone"), 3) << "saved again";
         EXPECT_EQ(LevelSaved(d, "building_hq"), 2);
       }},
      {"one building saved twice",
       [](GameSaveData& d) {
         // The last state of a repeated id wins: of the levels 2 and 4 for building_hq, 4 stays
         // and one state is saved back.
         d.buildings = {
             {"building_hq", 2, true}, {"building_medical", 1, true}, {"building_hq", 4, true}};
       },
       "Repeated building state dropped: building_hq",
       [](SaveWorld& w) {
         EXPECT_EQ(w.buildings->GetCurrentLevel("building_hq"), 4) << "the state the game used";
       },
       [](const GameSaveData& d) { EXPECT_EQ(LevelSaved(d, "building_hq"), 4); }},
      {"the map-entry counter at its largest",
       [](GameSaveData& d) {
         // Bounded to 3 without a warning, so the next map entry triggers the refresh and sets the
         // counter to 0 instead of overflowing. The flag starts as false, which proves that the
         // true seen later comes from that refresh.
         d.progress.blackMarketMapEntriesSinceAutoRefresh = INT_MAX;
         d.progress.blackMarketHasUnviewedAutoRefresh = false;
       },
       nullptr,
       [](SaveWorld& w) {
         EXPECT_EQ(w.market->MapEntriesSinceAutoRefresh(), 3);
         w.market->NotifyBattleMapEntered();
         EXPECT_EQ(w.market->MapEntriesSinceAutoRefresh(), 0) << "the next entry refreshes";
         EXPECT_TRUE(w.market->HasUnviewedAutoRefresh());
       },
       [](const GameSaveData& d) {
         EXPECT_EQ(d.progress.blackMarketMapEntriesSinceAutoRefresh, 3);
       }},
      {"a negative map-entry counter",
       [](GameSaveData& d) { d.progress.blackMarketMapEntriesSinceAutoRefresh = -7; }, nullptr,
       [](SaveWorld& w) { EXPECT_EQ(w.market->MapEntriesSinceAutoRefresh(), 0); },
       [](const GameSaveData& d) {
         EXPECT_EQ(d.progress.blackMarketMapEntriesSinceAutoRefresh, 0);
       }},
      {"two weapons on one character",
       [](GameSaveData& d) {
         // Put in front of the gun already there, so the rifle is met first and keeps the slot.
         // The displaced gun must turn up in the warehouse with its affixes, since the player owns
         // it.
         EquipmentSaveData rifle;
         rifle.itemId = "equip_rifle_basic";
         auto& equipments = d.characters[0].equipments;
         equipments.insert(equipments.begin(), rifle);
       },
       "Second equipment of a slot stored in the warehouse: p_001 equip_smg_vector",
       [](SaveWorld& w) {
         const auto& worn = w.roster->playerCharacterList.at(0)->Equipments();
         ASSERT_EQ(worn.size(), 1u);
         EXPECT_EQ(worn[0]->Data()->itemID, "equip_rifle_basic");
       },
       [&](const GameSaveData& d) {
         ASSERT_EQ(d.characters.at(0).equipments.size(), 1u);
         EXPECT_EQ(d.characters[0].equipments[0].itemId, "equip_rifle_basic");
         const auto kept = WarehouseItems(d, "equip_smg_vector");
         ASSERT_EQ(kept.size(), 1u) << "the second weapon is still owned";
         EXPECT_EQ(kept[0]->affixes, smgAffixes) << "with its affixes";
       }},
      {"many copies of one character",
       [](GameSaveData& d) {
         // The copies differ from the original, with level 1 and no equipment, and follow directly
         // after it. Reading level 6 afterwards therefore shows that the first record was used and
         // no copy replaced it.
         CharacterSaveData copy = d.characters[0];
         copy.level = 1;
         copy.equipments.clear();
         d.characters.insert(d.characters.begin() + 1, 2000, copy);
       },
       "Duplicate character in save skipped: p_001",
       [](SaveWorld& w) {
         ASSERT_EQ(w.roster->playerCharacterList.size(), 2u);
         EXPECT_EQ(w.roster->playerCharacterList[0]->Level(), 6) << "the first record is kept";
       },
       [&](const GameSaveData& d) { EXPECT_EQ(d.characters, base.characters); }},
      {"many records the game cannot use",
       [](GameSaveData& d) {
         // 3000 unknown items give 8 named warnings and one line for the other 2992. The affixes
         // do the same for a second kind of warning, while the three real bag items and the gun's
         // own affixes must survive.
         InventoryItemSaveData gone;
         gone.itemId = "item_gone";
         d.inventory.bag.items.insert(d.inventory.bag.items.end(), 3000, gone);
         auto& affixes = d.characters[0].equipments[0].affixes;
         affixes.insert(affixes.end(), 3000, AffixSaveData{"forged", 999, 0, 1.f, 1});
       },
       "Missing item definitions: 2992 more",
       [](SaveWorld& w) {
         EXPECT_EQ(w.inventory->BagInventoryData->Items().size(), 3u);
         EXPECT_EQ(w.roster->playerCharacterList.at(0)->Equipments().size(), 1u);
       },
       [&](const GameSaveData& d) {
         EXPECT_EQ(d.inventory.bag, base.inventory.bag);
         EXPECT_EQ(d.characters.at(0).equipments.at(0).affixes, smgAffixes);
       }},
  };
  // All rows share one world, so each load also has to replace whatever the row before left
  // behind.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GameSaveData forged = base;
    row.forge(forged);
    WriteSigned(forged);
    // Cleared after forging so that the counts below belong to this load alone.
    log.Clear();
    ASSERT_TRUE(world.save->LoadCurrent());
    if (row.warning) {
      EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, row.warning)) << row.warning;
    } else {
      EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
    }
    // Room for three kinds of warning, each with its named lines and one summary: 3 * (8 + 1) =
    // 27.
    EXPECT_LE(log.Count(eng::LogLevel::Warning), 3 * (LoadWarnings::kNamedPerKind + 1));
    // The snapshot comes before `sees`, which may change the world: the row with the largest
    // counter enters a map and would turn the expected 3 into 0.
    row.savedBack(world.Snapshot());
    row.sees(world);
  }
}

TEST_F(HostileSaveTest, TheWarningsOfOneHugeLoadAreBounded) {
  SaveWorld world;
  world.MakeRichState();
  GameSaveData forged = world.Snapshot();
  constexpr int kMany = 3000;
  InventoryItemSaveData gone;
  gone.itemId = "item_gone";
  forged.inventory.bag.items.insert(forged.inventory.bag.items.end(), kMany, gone);
  auto& affixes = forged.characters[0].equipments[0].affixes;
  affixes.insert(affixes.end(), kMany, AffixSaveData{"forged", 999, 0, 1.f, 1});
  // Repeats the second character, so all 3000 count as duplicates. `affixes` must not be used from
  // here on, because growing the character list can move the records it refers to.
  forged.characters.insert(forged.characters.end(), kMany, forged.characters[1]);
  CharacterSaveData stranger;
  stranger.characterId = "player_gone";
  for (int i = 0; i < kMany; ++i) {
    // A new id each time: a repeated one could be counted as a duplicate character instead of a
    // missing template. The buildings get their own ids for the same reason.
    stranger.characterId = "player_gone_" + std::to_string(i);
    forged.characters.push_back(stranger);
    forged.buildings.push_back({"building_gone_" + std::to_string(i), 1, true});
    forged.resources.push_back({9, 1});
  }
  WriteSigned(forged);
  log.Clear();
  ASSERT_TRUE(world.save->LoadCurrent());

  // Six kinds, each named a few times and then counted in one line.
  const auto more = [](int n) {
    return ": " + std::to_string(n - LoadWarnings::kNamedPerKind) + " more";
  };
  for (const std::string& summary :
       {"Missing item definitions" + more(kMany), "Affixes not restored" + more(kMany),
        "Duplicate characters skipped" + more(kMany), "Missing character templates" + more(kMany),
        "Buildings without a definition kept as saved" + more(kMany),
        "Unknown resource types skipped" + more(kMany)}) {
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, summary)) << summary;
  }
  // 18000 bad records may leave at most 6 * (8 + 1) = 54 warnings.
  EXPECT_LE(log.Count(eng::LogLevel::Warning), 6 * (LoadWarnings::kNamedPerKind + 1));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
  EXPECT_EQ(world.roster->playerCharacterList.size(), 2u) << "the rest of the save loaded";
}

}  // namespace
}  // namespace game
