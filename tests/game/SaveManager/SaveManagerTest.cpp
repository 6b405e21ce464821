/*
 * Tests the save service from end to end: account handling, a full round trip, rejected files,
 * tolerated oddities, and keeping a damaged file. Most tests fill a SaveWorld, save it or write a
 * forged payload to the guest's path, load, and compare snapshots or the services themselves. Two
 * outcomes are kept apart. A file that fails its checks or has the wrong shape changes nothing in
 * the running game, while unknown names and values inside a well-formed file are skipped or
 * replaced and the rest loads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/File.h"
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
#include "game/SaveSystem/SaveCryptoHelper.h"
#include "game/SaveSystem/SaveFileIO.h"
#include "game/SaveSystem/SaveIdentityHelper.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameRoot.h"
#include "game/Session/SaveManager.h"
#include "game/SysResources/ResourceService.h"
#include "support/TestDir.h"
#include "tests/game/SaveManager/SaveWorld.h"

namespace game {
namespace {

class SaveManagerTest : public testing::Test {
 protected:
  void SetUp() override { eng::Paths::SetPersistentDataPath(folder.Path()); }
  void TearDown() override { eng::Paths::ResetPersistentDataPath(); }

  // Writes a correctly signed save for the guest around any payload text.
  static void WriteSignedGuestPayload(const std::string& payload) {
    // Path and binding hash both come from the same empty account. The load compares the binding,
    // so a hash for another account would be turned down before the payload matters.
    const std::string path = SaveFileIO::GetSaveFilePath("", "");
    const auto envelope =
        SaveCryptoHelper::Encrypt(payload, SaveIdentityHelper::GetAccountBindingHash("", ""));
    std::string error;
    ASSERT_TRUE(SaveFileIO::TryWriteEnvelope(path, envelope, error)) << error;
  }

  eng::LogCapture log;
  TestDir folder;
};

// Needs no save folder and no managers: only the stored account is looked at, so a bare engine
// with the component is enough.
TEST(SaveManagerAccount, CurrentAccountIsStoredTrimmedAndClears) {
  eng::Engine engine(std::make_unique<eng::HeadlessBackend>());
  SaveManager& save = engine.GetScene().CreateObject("Save").AddComponent<SaveManager>();
  EXPECT_EQ(save.CurrentProvider(), "");
  EXPECT_EQ(save.CurrentUserId(), "");

  save.SetCurrentAccount(" zelv ", " 42 ");
  EXPECT_EQ(save.CurrentProvider(), "zelv");
  EXPECT_EQ(save.CurrentUserId(), "42");
  EXPECT_FALSE(SaveIdentityHelper::IsGuestAccount(save.CurrentProvider(), save.CurrentUserId()));

  // No guest test on the way in: a blank id is simply stored empty and then counts as a guest.
  save.SetCurrentAccount("zelv", "   ");
  EXPECT_EQ(save.CurrentProvider(), "zelv");
  EXPECT_EQ(save.CurrentUserId(), "");
  EXPECT_TRUE(SaveIdentityHelper::IsGuestAccount(save.CurrentProvider(), save.CurrentUserId()));

  // A real account is set again first, so that clearing has something to remove.
  save.SetCurrentAccount("zelv", "42");
  save.ClearCurrentAccount();
  EXPECT_EQ(save.CurrentProvider(), "");
  EXPECT_EQ(save.CurrentUserId(), "");
}

TEST_F(SaveManagerTest, ARichStateComesBackFieldByFieldInAFreshGame) {
  // Outlives the first world. The block below ends that world before the second is built, because
  // only one may live at a time.
  GameSaveData before;
  {
    SaveWorld world;
    world.MakeRichState();
    before = world.Snapshot();
    // These make sure the compared state is not empty; two empty lists would be equal and prove
    // nothing.
    ASSERT_EQ(before.characters.size(), 2u);
    ASSERT_FALSE(before.characters[0].equipments.empty());
    ASSERT_FALSE(before.characters[0].equipments[0].affixes.empty())
        << "the rare gun rolled affixes";
    ASSERT_EQ(before.inventory.bag.items.size(), 3u);
    ASSERT_EQ(before.collectedBuildingMaterials.size(), 1u);
    int saved = 0;
    world.save->SaveCompleted.Add([&] { ++saved; });
    // Added after the counting listener. Its exception must neither reach the caller nor change
    // the result, as the file is already written by then.
    world.save->SaveCompleted.Add([] { throw std::runtime_error("a listener fails"); });
    EXPECT_TRUE(world.save->SaveCurrent())
        << "a throwing listener cannot turn a save into a failure";
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(eng::File::Exists(folder.Path() + "/saves/save_guest.dat"));
  }
  SaveWorld fresh;
  // The new game has to differ before the load, or the equality afterwards would not show that the
  // load did anything.
  ASSERT_NE(fresh.Snapshot(), before);
  int loaded = 0;
  fresh.save->LoadCompleted.Add([&] { ++loaded; });
  ASSERT_TRUE(fresh.save->LoadCurrent());
  EXPECT_EQ(loaded, 1);
  const GameSaveData after = fresh.Snapshot();
  // Compared part by part first so that a failure names the part, then as a whole to catch any
  // field not listed.
  EXPECT_EQ(after.resources, before.resources);
  EXPECT_EQ(after.characters, before.characters);
  EXPECT_EQ(after.activeParty, before.activeParty);
  EXPECT_EQ(after.inventory, before.inventory);
  EXPECT_EQ(after.buildings, before.buildings);
  EXPECT_EQ(after.progress, before.progress);
  EXPECT_EQ(after.collectedBuildingMaterials, before.collectedBuildingMaterials);
  EXPECT_EQ(after, before);
  // Asked of the services directly, so the check does not rest on the snapshot alone.
  EXPECT_TRUE(fresh.collection->IsCollected("bmat_common_lucky_tile"));
  EXPECT_EQ(fresh.save->BestExtractedBagValue(), 900);
}

// Each case breaks the file at a different stage: reading the envelope, integrity, account
// binding, or the types inside the payload. The live snapshot must be the same after each one, so
// a load may not apply anything until the whole save has been accepted.
TEST_F(SaveManagerTest, ABadFileAtEveryStageLeavesTheRunningGameAsItWas) {
  SaveWorld world;
  world.MakeRichState();
  ASSERT_TRUE(world.save->SaveCurrent());
  const std::string path = world.save->GetCurrentSavePath();
  std::string good;
  ASSERT_TRUE(eng::File::ReadAllText(path, good));
  const GameSaveData before = world.Snapshot();

  struct Case {
    const char* name;
    std::function<void()> write;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"truncated",
       [&] { ASSERT_TRUE(eng::File::WriteAllText(path, good.substr(0, good.size() / 2))); },
       "Load failed"},
      {"tampered",
       [&] {
         std::string bad = good;
         // The key name is 16 characters long, so 24 lands 8 past its end, beyond the quotes and
         // colon and inside the value. Swapping A and B always changes the character yet leaves
         // valid base64 and JSON, so only the integrity check can object.
         const size_t at = bad.find("cipherTextBase64") + 24;
         bad[at] = bad[at] == 'A' ? 'B' : 'A';
         ASSERT_TRUE(eng::File::WriteAllText(path, bad));
       },
       "Save integrity check failed."},
      {"another account's file",
       [&] {
         // Signed with its own account's hash, so it passes the integrity check and is stopped
         // only by the account comparison.
         GameSaveData other = before;
         other.account = SaveAccountData::ForAccount("zelv", "someone");
         std::string error;
         const auto envelope =
             SaveCryptoHelper::Encrypt(other.ToJsonText(), other.account.bindingHash);
         ASSERT_TRUE(SaveFileIO::TryWriteEnvelope(path, envelope, error));
       },
       "account binding mismatch"},
      {"characters of the wrong type",
       [&] {
         eng::Json j = before.ToJson();
         j["characters"] = 5;
         WriteSignedGuestPayload(j.dump());
       },
       "Load failed"},
      {"a bag of the wrong type after good records",
       [&] {
         // Everything else in the payload is good, so a load that applied parts as it went would
         // show up in the snapshot.
         eng::Json j = before.ToJson();
         j["inventory"]["bag"] = "x";
         WriteSignedGuestPayload(j.dump());
       },
       "Load failed"},
      {"a building level of the wrong type",
       [&] {
         eng::Json j = before.ToJson();
         j["buildings"][0]["currentLevel"] = "high";
         WriteSignedGuestPayload(j.dump());
       },
       "Load failed"},
      {"bounded buildings before a bag of the wrong type",
       [&] {
         // The level and the unknown building would each be tolerated in a good save. Here the bad
         // bag must reject the whole load, and neither the bounded level nor the unknown building
         // may reach the game.
         eng::Json j = before.ToJson();
         j["buildings"][0]["currentLevel"] = 2147483647;
         j["buildings"][1]["buildingId"] = "building_gone";
         j["inventory"]["bag"] = "x";
         WriteSignedGuestPayload(j.dump());
       },
       "Load failed"},
      {"no record", [&] { WriteSignedGuestPayload("null"); }, "save data is empty."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    // Each case writes the file anew from `good` or `before`, so it does not matter what the
    // previous failed load did with it.
    c.write();
    EXPECT_FALSE(world.save->LoadCurrent());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.logged)) << c.logged;
    EXPECT_EQ(world.Snapshot(), before);
  }
}

TEST_F(SaveManagerTest, UnknownNamesAndValuesAreSkippedWithWarningsAndTheRestLoads) {
  SaveWorld world;
  world.MakeRichState();
  GameSaveData data = world.Snapshot();
  data.account = SaveAccountData::ForAccount("", "");
  // This is the character in the party of one, so dropping it also tests that the party lets go of
  // an id nobody owns.
  data.characters[1].characterId = "player_gone";
  data.characters[0].equipments[0].affixes[0].targetStat = 999;
  data.characters[0].recoveryState = 42;
  data.inventory.bag.items[0].itemId = "item_gone";
  data.resources = {{0, 50}, {0, 70}, {9, 1}};  // gold twice; an unknown currency
  data.progress.bestExtractedBagValue = -5;
  WriteSignedGuestPayload(data.ToJsonText());

  ASSERT_TRUE(world.save->LoadCurrent());
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                           "[SaveManager] Missing character template: player_gone"));
  EXPECT_TRUE(
      log.Contains(eng::LogLevel::Warning, "[SaveManager] Missing item definition: item_gone"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "unknown stat 999"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Unknown recovery state"));
  ASSERT_EQ(world.roster->playerCharacterList.size(), 1u);
  EXPECT_TRUE(world.roster->ActivePartyCharacterIds().size() <= 1u)
      << "the lost character leaves the party";
  // Of the two gold entries, 50 and then 70, the later one stands.
  EXPECT_EQ(world.wallet->Get(ResourceType::Gold), 70);
  EXPECT_EQ(world.wallet->Get(ResourceType::Diamond), 0);
  // Three items were in the bag and the one renamed to item_gone is dropped.
  EXPECT_EQ(world.inventory->BagInventoryData->Items().size(), 2u);
  EXPECT_EQ(world.save->BestExtractedBagValue(), 0);
}

TEST_F(SaveManagerTest, ABlankNameNoTeamSkillsAndNoPartyRecordFallBackToTheTemplateAndAFullParty) {
  SaveWorld world;
  world.MakeRichState();
  GameSaveData data = world.Snapshot();
  data.account = SaveAccountData::ForAccount("", "");
  // Only whitespace, which counts as no name; the template's name is used instead.
  data.characters[0].characterName = " ";
  data.characters[0].teamSkills.clear();
  // The second character has its own name and skills, which must not be replaced by the
  // template's.
  data.characters[1].characterName = "老林";
  data.characters[1].teamSkills = {{0, 2.5f}};
  eng::Json j = data.ToJson();
  // Removed from the JSON text itself, so the record is absent rather than empty.
  j.erase("activeParty");
  WriteSignedGuestPayload(j.dump());
  // The party size was 1 before the load, so the 4 checked below can only come from the fallback
  // and not from the state already running.
  ASSERT_EQ(world.roster->ActivePartySize(), 1) << "the running game has a party of one";

  ASSERT_TRUE(world.save->LoadCurrent());
  const auto& owned = world.roster->playerCharacterList;
  ASSERT_EQ(owned.size(), 2u);
  const auto first = world.db.Get<CharacterStatTemplateSO>("player_p_001");
  EXPECT_EQ(owned[0]->CharacterName(), first->CharacterName);
  ASSERT_FALSE(first->TeamSkills.empty());
  EXPECT_EQ(owned[0]->TeamSkills(), first->TeamSkills) << "a copy of the template's skills";
  EXPECT_EQ(owned[1]->CharacterName(), "老林");
  ASSERT_EQ(owned[1]->TeamSkills().size(), 1u);
  EXPECT_FLOAT_EQ(owned[1]->TeamSkills()[0].Value, 2.5f);
  EXPECT_EQ(world.roster->ActivePartySize(), 4);
  EXPECT_EQ(world.roster->ActivePartyCharacterIds(),
            (std::vector<std::string>{owned[0]->CharacterId(), owned[1]->CharacterId()}))
      << "without a party record the owned characters fill a party of four";
}

// A save that did not load and could not be renamed aside is never written over: saving to its
// path is refused until the rename works, and then the new save goes in beside it.
TEST_F(SaveManagerTest, ASaveThatCouldNotBeMovedAsideIsNeverWrittenOver) {
  SaveWorld world;
  world.MakeRichState();
  ASSERT_TRUE(world.save->SaveCurrent());
  const std::string path = world.save->GetCurrentSavePath();
  // JSON cut off after its first field, so the load fails and tries to move the file aside.
  ASSERT_TRUE(eng::File::WriteAllText(path, "{\"version\":1,"));
  bool renameFails = true;
  // Returning true makes that write step fail. The hook reads `renameFails` by reference, so the
  // test can let renames work again later without setting a new hook.
  eng::File::SetWriteFaultHookForTests(
      [&](std::string_view step) { return renameFails && step == "rename"; });
  EXPECT_FALSE(world.save->LoadCurrent());
  EXPECT_EQ(world.save->LastLoadFailure().problem, SaveLoadProblem::Damaged);
  // An empty path tells the caller that no copy was put aside and the damaged file is still in
  // place.
  EXPECT_TRUE(world.save->LastLoadFailure().keptAt.empty());
  EXPECT_FALSE(world.save->SaveCurrent());
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "the save that did not load is still at"));
  std::string text;
  ASSERT_TRUE(eng::File::ReadAllText(path, text));
  EXPECT_EQ(text, "{\"version\":1,");

  renameFails = false;
  // The same call that was refused above now moves the damaged file away first and then writes the
  // new save.
  ASSERT_TRUE(world.save->SaveCurrent());
  // Taken off again because the hook is global and refers to a local variable.
  eng::File::SetWriteFaultHookForTests(nullptr);
  const auto files = eng::File::ListFiles(folder.Path() + "/saves", {}, false);
  ASSERT_EQ(files.size(), 2u);
  // Relies on the listing giving the file that was moved aside second, after the new save.
  ASSERT_TRUE(eng::File::ReadAllText(files[1], text));
  EXPECT_NE(files[1].find(".unreadable-"), std::string::npos) << files[1];
  EXPECT_EQ(text, "{\"version\":1,") << "kept as it was";
  EXPECT_TRUE(world.save->LoadCurrent()) << "the new save loads";
  EXPECT_EQ(world.save->LastLoadFailure().problem, SaveLoadProblem::None);
}

TEST_F(SaveManagerTest, BestBagValueAccountsAndMissingServices) {
  SaveWorld world;
  SaveManager& save = *world.save;
  // Only a value above the stored best is accepted: -5 and a repeated 100 are refused, while 100
  // and 101 are taken.
  EXPECT_FALSE(save.TrySetBestExtractedBagValue(-5));
  EXPECT_TRUE(save.TrySetBestExtractedBagValue(100));
  EXPECT_FALSE(save.TrySetBestExtractedBagValue(100));
  EXPECT_TRUE(save.TrySetBestExtractedBagValue(101));
  // 2^40 does not fit in 32 bits, so the largest int is stored.
  EXPECT_TRUE(save.TrySetBestExtractedBagValue(int64_t{1} << 40));
  EXPECT_EQ(save.BestExtractedBagValue(), 2147483647) << "saturated, never wrapped";

  // Nothing has been saved yet. A missing file fails the load but is logged as a warning, not as
  // an error.
  EXPECT_FALSE(save.LoadCurrent());
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "[SaveManager] Save file not found: "));
  save.SetCurrentAccount(" zelv ", " u1 ");
  EXPECT_NE(save.GetCurrentSavePath().find("/saves/save_"), std::string::npos);
  EXPECT_EQ(save.GetCurrentSavePath().find("guest"), std::string::npos);
  EXPECT_TRUE(save.SaveCurrent());
  EXPECT_TRUE(save.HasCurrentSave());
  // Saves are kept per account: the one just written for u1 does not count for the guest.
  EXPECT_FALSE(save.HasSaveForAccount("", ""));
  save.ClearCurrentAccount();
  EXPECT_FALSE(save.HasCurrentSave());

  // A manager that disappears after the hand-over must be noticed when saving, so that no save
  // without its buildings is written.
  world.Scene().DestroyImmediate(world.buildings->GetGameObject());
  EXPECT_FALSE(save.SaveCurrent());
  EXPECT_TRUE(
      log.Contains(eng::LogLevel::Error, "[SaveManager] Missing required manager dependency."));
}

}  // namespace
}  // namespace game
