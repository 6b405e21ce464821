/*
 * Exercises PlayerManager as the keeper of two linked lists, the owned characters and the ids of
 * the active party, together with the recruiting that feeds both. Tests either write the public
 * lists directly to set up a state, or call the operations and then compare ids, object identity,
 * gold and the number of roster events. The fixture supplies a wallet with 1000 gold and a counter
 * on OnOwnedCharactersChanged. Party ids are brought back into a valid form by normalisation, so a
 * test that writes them by hand may call EnsureActivePartyInitialized before reading them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CharacterTestKit.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Characters/PlayerManager.h"
#include "game/Characters/PlayerManagerConfigSO.h"
#include "game/SysResources/ResourceService.h"

namespace game {
namespace {

using testkit::Kit;

class PlayerManagerTest : public ::testing::Test {
 protected:
  // The listener is attached last and counts from zero, so a test can compare the counter with the
  // exact number of roster changes it made itself.
  PlayerManagerTest() : engine(std::make_unique<eng::HeadlessBackend>()) {
    players = &engine.GetScene().CreateObject("Players").AddComponent<PlayerManager>();
    wallet = &engine.GetScene().CreateObject("Wallet").AddComponent<ResourceService>();
    wallet->InitializeIfNeeded();
    wallet->Set(ResourceType::Gold, 1000);
    players->OnOwnedCharactersChanged.Add([this] { ++events; });
  }

  // Offers a template for recruiting without making it owned. The default price of 100 is well
  // within the starting gold.
  std::shared_ptr<CharacterStatTemplateSO> Recruitable(const std::string& id, int cost = 100) {
    auto t = kit.Template(id);
    t->IsRecruitable = true;
    t->RecruitCostGold = cost;
    players->SourcePlayerSOList.push_back(t);
    return t;
  }

  // Pushes straight into the roster, past the manager's operations, so no event is counted and the
  // party ids stay as they were.
  std::shared_ptr<CharacterRuntime> Own(const std::string& id) {
    auto runtime = Kit::Runtime(kit.Template(id));
    players->playerCharacterList.push_back(runtime);
    return runtime;
  }

  // Returns a copy, so a result taken earlier does not follow later party changes.
  std::vector<std::string> Party() { return players->ActivePartyCharacterIds(); }

  eng::Engine engine;
  Kit kit;
  PlayerManager* players = nullptr;
  ResourceService* wallet = nullptr;
  int events = 0;
};

using Ids = std::vector<std::string>;

TEST_F(PlayerManagerTest, NormalisationTable) {
  struct Case {
    const char* name;
    int capacity;
    Ids stored;
    Ids expected;
    int expectedCapacity;
  };
  // A party with no stored ids is filled from the roster, but one whose ids are all unknown ends
  // up empty instead. Of repeated ids the first keeps its place: b, blank, b, empty, a becomes b,
  // a. Capacity is forced into 1 to 4 and the list is cut to it, so capacity 0 with c, a leaves
  // just c. "A" does not match the owned "a" and is dropped.
  const Case cases[] = {
      {"empty party fills from roster", 4, {}, {"a", "b", "c"}, 4},
      {"stale ids stay empty", 4, {"x", "y"}, {}, 4},
      {"duplicates and blanks dropped", 4, {"b", " ", "b", "", "a"}, {"b", "a"}, 4},
      {"capacity above four", 7, {"a", "b", "c"}, {"a", "b", "c"}, 4},
      {"capacity below one", 0, {"c", "a"}, {"c"}, 1},
      {"case-sensitive ids", 4, {"A", "b"}, {"b"}, 4},
  };
  for (const auto& c : cases) {
    players->playerCharacterList.clear();
    for (const char* id : {"a", "b", "c"}) Own(id);
    // Both fields are written directly so that out-of-range sizes and bad ids reach the
    // normalisation unaltered.
    players->activePartySize = c.capacity;
    players->activePartyCharacterIds = c.stored;
    players->EnsureActivePartyInitialized();
    EXPECT_EQ(Party(), c.expected) << c.name;
    EXPECT_EQ(players->activePartySize, c.expectedCapacity) << c.name;
  }
  // The roster of the last row (a, b, c) is still in place. Shrinking cuts the party from its end,
  // and the return value compares the clamped size with the current one.
  players->activePartySize = 4;
  players->activePartyCharacterIds = {"a", "b", "c"};
  EXPECT_TRUE(players->SetActivePartySize(2));
  EXPECT_EQ(Party(), (Ids{"a", "b"}));
  EXPECT_FALSE(players->SetActivePartySize(2));  // unchanged
  EXPECT_TRUE(players->SetActivePartySize(-3));  // clamped to 1: a change
  EXPECT_EQ(players->ActivePartySize(), 1);
  EXPECT_EQ(Party(), (Ids{"a"}));
  EXPECT_FALSE(players->SetActivePartySize(0));  // clamps to the size it already has
}

TEST_F(PlayerManagerTest, RecruitingSpendsAddsAndFillsThePartyToCapacity) {
  std::vector<std::shared_ptr<CharacterStatTemplateSO>> templates;
  for (const char* id : {"r1", "r2", "r3", "r4", "r5"}) templates.push_back(Recruitable(id));
  for (int i = 0; i < 5; ++i) {
    // The outputs start with misleading values, which proves that a successful call clears the
    // reason and writes the added flag itself.
    std::string reason = "stale";
    std::shared_ptr<CharacterRuntime> runtime;
    bool added = true;
    // A fatal check, since the lines below dereference the runtime.
    ASSERT_TRUE(players->TryRecruit(templates[i], reason, runtime, added)) << reason;
    EXPECT_EQ(reason, "");
    ASSERT_TRUE(runtime);
    EXPECT_EQ(runtime->CharacterId(), templates[i]->CharacterID);
    EXPECT_EQ(runtime->CharacterName(), templates[i]->CharacterName);
    // The first recruit joins an empty party through normalisation, not through the add.
    EXPECT_EQ(added, i >= 1 && i < 4) << i;
    // The first four recruits fill the party; the fifth is still bought and owned but lands in the
    // reserve.
    EXPECT_EQ(players->IsInActiveParty(runtime), i < 4) << i;
    EXPECT_EQ(events, i + 1);
  }
  // Five recruits at 100 each leave 500 of the 1000 gold.
  EXPECT_EQ(wallet->Get(ResourceType::Gold), 500);
  EXPECT_EQ(players->playerCharacterList.size(), 5u);
  EXPECT_EQ(Party(), (Ids{"r1", "r2", "r3", "r4"}));
  ASSERT_EQ(players->GetReserveCharacters().size(), 1u);
  EXPECT_EQ(players->GetReserveCharacters()[0]->CharacterId(), "r5");
}

TEST_F(PlayerManagerTest, RecruitRefusalsInOrder) {
  // Priced above the wallet on purpose: the answer must be "already recruited", so ownership has
  // to be tested before gold.
  auto owned = Recruitable("owned", 5000);
  Own("owned");
  auto locked = Recruitable("locked");
  locked->IsRecruitable = false;
  auto needsShop = Recruitable("shopper");
  needsShop->RecruitRequiredBuildingId = "building_tavern";
  needsShop->RecruitRequiredBuildingLevel = 2;
  // One coin more than the wallet holds, the smallest price that fails.
  auto pricey = Recruitable("pricey", 1001);

  const std::pair<std::shared_ptr<CharacterStatTemplateSO>, const char*> cases[] = {
      {nullptr, "角色模板为空。"},
      {locked, "该角色当前不可招募。"},
      {owned, "该角色已被招募。"},               // before any gold check
      {needsShop, "building_tavern等级不足。"},  // no building service at all
      {pricey, "金币不足。"},
  };
  for (const auto& [t, expected] : cases) {
    std::string reason;
    std::shared_ptr<CharacterRuntime> runtime;
    // Starts as true so that a refusal has to write false.
    bool added = true;
    EXPECT_FALSE(players->TryRecruit(t, reason, runtime, added)) << expected;
    EXPECT_EQ(reason, expected);
    EXPECT_FALSE(runtime);
    EXPECT_FALSE(added);
  }
  // A refusal takes no gold and raises no event.
  EXPECT_EQ(wallet->Get(ResourceType::Gold), 1000);
  EXPECT_EQ(events, 0);

  auto& buildings = engine.GetScene().CreateObject("Buildings").AddComponent<BuildingManager>();
  // Building levels reach the manager through this callback. Without it the requirement counted as
  // unmet, as the table above shows.
  players->buildingLevel = [&buildings](std::string_view id) -> std::optional<int32_t> {
    return buildings.GetCurrentLevel(id);
  };
  // Level 1 is below the required 2 and gives the same message as having no callback; level 2 is
  // enough, so the requirement is inclusive.
  buildings.LoadRuntimeStates({{"building_tavern", 1, true}});
  std::string reason;
  EXPECT_FALSE(players->CanRecruit(needsShop, reason));
  EXPECT_EQ(reason, "building_tavern等级不足。");
  buildings.LoadRuntimeStates({{"building_tavern", 2, true}});
  EXPECT_TRUE(players->CanRecruit(needsShop, reason));
  EXPECT_EQ(reason, "");
}

TEST_F(PlayerManagerTest, RecruitWithoutWalletIsRefused) {
  auto t = Recruitable("r1");
  // The fixture's wallet pointer must not be used after this.
  engine.GetScene().DestroyImmediate(wallet->GetGameObject());
  std::string reason;
  std::shared_ptr<CharacterRuntime> runtime;
  bool added = false;
  EXPECT_FALSE(players->TryRecruit(t, reason, runtime, added));
  EXPECT_EQ(reason, "ResourceService 不存在。");
  EXPECT_TRUE(players->playerCharacterList.empty());
}

TEST_F(PlayerManagerTest, PartyOperationsKeepOneToFourWithoutDuplicates) {
  // Five owned characters, one more than a party can hold, so that the full-party refusal can be
  // reached.
  auto a = Own("a"), b = Own("b"), c = Own("c"), d = Own("d"), e = Own("e");
  players->activePartyCharacterIds = {"a", "b"};
  EXPECT_FALSE(players->TryAddToActiveParty(a));  // already in
  EXPECT_FALSE(players->TryAddToActiveParty(nullptr));
  // Insert positions are clamped instead of refused: 99 puts c at the end (a, b, c) and -5 puts d
  // at the front (d, a, b, c).
  EXPECT_TRUE(players->TryInsertToActiveParty(c, 99));
  EXPECT_TRUE(players->TryInsertToActiveParty(d, -5));
  EXPECT_EQ(Party(), (Ids{"d", "a", "b", "c"}));
  EXPECT_FALSE(players->TryAddToActiveParty(e));  // full
  EXPECT_EQ(players->GetActivePartyIndex(b), 2);
  EXPECT_EQ(players->GetActivePartyIndex(e), -1);
  EXPECT_EQ(players->GetActivePartyIndex(nullptr), -1);

  // The member is taken out and put in at the target, so the others shift: d, a, b, c becomes a,
  // b, c, d. The swap further down exchanges just the two ends and gives d, b, c, a.
  EXPECT_TRUE(players->TryMoveActivePartyMember(0, 3));
  EXPECT_EQ(Party(), (Ids{"a", "b", "c", "d"}));
  // Unlike inserts, moves refuse a bad index. With four members, index 4 is already one past the
  // end.
  for (auto [from, to] : std::vector<std::pair<int, int>>{{0, 0}, {-1, 2}, {1, 4}, {4, 1}})
    EXPECT_FALSE(players->TryMoveActivePartyMember(from, to)) << from << "->" << to;
  EXPECT_TRUE(players->TrySwapActivePartyPositions(0, 3));
  EXPECT_FALSE(players->TrySwapActivePartyPositions(2, 2));
  EXPECT_FALSE(players->TrySwapActivePartyPositions(0, 4));
  EXPECT_EQ(Party(), (Ids{"d", "b", "c", "a"}));

  for (auto& runtime : {b, c, a}) EXPECT_TRUE(players->TryRemoveFromActiveParty(runtime));
  EXPECT_FALSE(players->TryRemoveFromActiveParty(d));  // the last member stays
  EXPECT_FALSE(players->TryRemoveFromActiveParty(e));
  EXPECT_EQ(Party(), (Ids{"d"}));
  EXPECT_EQ(events, 0);  // party-only operations raise nothing

  // Asking for more than there are returns what there is, and a negative count returns nothing.
  const auto party = players->GetActivePartyCharacters(4);
  ASSERT_EQ(party.size(), 1u);
  EXPECT_EQ(party[0], d);  // the very roster object
  EXPECT_TRUE(players->GetActivePartyCharacters(-2).empty());
}

TEST_F(PlayerManagerTest, SwapMemberSwapsRosterThenSlotAndRefusesUnownedReserve) {
  auto a = Own("a"), b = Own("b"), c = Own("c");
  players->activePartyCharacterIds = {"a", "b"};
  // The reserve takes over both of the member's places: roster a, b, c becomes c, b, a and party
  // a, b becomes c, b, with a single event for the whole exchange.
  EXPECT_TRUE(players->TrySwapActivePartyMember(a, c));
  EXPECT_EQ(Party(), (Ids{"c", "b"}));
  EXPECT_EQ(players->playerCharacterList[0], c);
  EXPECT_EQ(players->playerCharacterList[2], a);
  EXPECT_EQ(events, 1);

  players->activePartyCharacterIds = {"c"};
  // Built like the others but never put into the roster.
  auto stranger = Kit::Runtime(kit.Template("stranger"));
  EXPECT_FALSE(players->TrySwapActivePartyMember(c, stranger));
  EXPECT_TRUE(players->TrySwapActivePartyMember(c, b));  // an owned reserve is fine
  EXPECT_EQ(Party(), (Ids{"b"}));
  EXPECT_FALSE(players->TrySwapActivePartyMember(b, stranger));
  // Normalising drops ids that nobody owns, so a stranger's id stored by the refused swap would
  // show up here as a lost member.
  players->EnsureActivePartyInitialized();
  EXPECT_EQ(Party(), (Ids{"b"}));  // never emptied by an unowned reserve
  EXPECT_FALSE(players->TrySwapActivePartyMember(b, b));
}

TEST_F(PlayerManagerTest, RosterOrderChangesRaiseTheEvent) {
  auto a = Own("a"), b = Own("b"), c = Own("c");
  auto stranger = Kit::Runtime(kit.Template("stranger"));
  EXPECT_FALSE(players->TrySwapOwnedCharacterPositions(a, a));
  EXPECT_FALSE(players->TrySwapOwnedCharacterPositions(a, stranger));
  // c is already last, so nothing changes and no event is due.
  EXPECT_FALSE(players->TryMoveOwnedCharacterToEnd(c));
  EXPECT_EQ(events, 0);
  // a, b, c becomes b, c, a, and the swap of b and a then gives a, c, b.
  EXPECT_TRUE(players->TryMoveOwnedCharacterToEnd(a));
  EXPECT_TRUE(players->TrySwapOwnedCharacterPositions(b, a));
  EXPECT_EQ(events, 2);
  EXPECT_EQ(players->playerCharacterList,
            (std::vector<std::shared_ptr<CharacterRuntime>>{a, c, b}));
}

TEST_F(PlayerManagerTest, LoadFromSaveDropsUnknownAndDuplicateIds) {
  auto t1 = kit.Template("p_001"), t2 = kit.Template("p_002");
  // A second runtime with the same id as r1. The comparison below is by pointer, so it shows that
  // the first one loaded is kept.
  auto r1 = Kit::Runtime(t1), r2 = Kit::Runtime(t2), again = Kit::Runtime(t1);
  eng::LogCapture log;
  // Size 9 is clamped to 4, the null entry is skipped, and the repeated p_002 counts once. The
  // whole load raises one event, however many entries it drops.
  players->LoadOwnedCharactersFromSave({r1, r2, again, nullptr}, 9, {"ghost", "p_002", "p_002"});
  EXPECT_EQ(players->playerCharacterList, (std::vector<std::shared_ptr<CharacterRuntime>>{r1, r2}));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "p_001"));
  EXPECT_EQ(players->ActivePartySize(), 4);
  EXPECT_EQ(Party(), (Ids{"p_002"}));
  EXPECT_EQ(events, 1);

  players->LoadOwnedCharactersFromSave({r1, r2}, 1, {"ghost"});
  EXPECT_EQ(Party(), (Ids{"p_001"}));  // nothing left: filled from the roster
  // With an empty roster there is nothing to fill the party from, so it stays empty.
  players->LoadOwnedCharactersFromSave({}, 4, {"p_001"});
  EXPECT_TRUE(Party().empty());
  EXPECT_TRUE(players->playerCharacterList.empty());
}

TEST_F(PlayerManagerTest, LookupsAndConfig) {
  auto t = Recruitable("p_003");
  EXPECT_FALSE(players->IsOwnedTemplate(t));
  std::shared_ptr<CharacterStatTemplateSO> found;
  EXPECT_TRUE(players->TryGetTemplateByCharacterId("p_003", found));
  EXPECT_EQ(found, t);
  // Ids are compared with case, and a failed lookup clears the output that the previous call had
  // filled.
  EXPECT_FALSE(players->TryGetTemplateByCharacterId("P_003", found));
  EXPECT_FALSE(found);
  EXPECT_FALSE(players->TryGetTemplateByCharacterId(" ", found));

  PlayerManagerConfigSO config;
  config.SourcePlayerSOList.emplace_back(t);
  config.initialCharacters.emplace_back(t);
  config.initialCharacters.emplace_back(t);  // one per template
  config.activePartySize = 3;
  players->ApplyConfig(config);
  // A fatal check, because the first element is read below.
  ASSERT_EQ(players->playerCharacterList.size(), 1u);
  EXPECT_TRUE(players->IsOwnedTemplate(t));
  EXPECT_TRUE(players->IsOwnedCharacter("p_003"));
  EXPECT_FALSE(players->IsOwnedCharacter(""));
  EXPECT_EQ(players->playerCharacterList[0]->PrimarySkillLevel(), 0);  // learned later
  EXPECT_EQ(Party(), (Ids{"p_003"}));
  EXPECT_EQ(players->ActivePartySize(), 3);
}

TEST_F(PlayerManagerTest, SecondInstanceDestroysItself) {
  auto& second = engine.GetScene().CreateObject("Players2").AddComponent<PlayerManager>();
  (void)second;
  // The fixture's component came first and must remain the shared instance. The second one is not
  // touched after its creation.
  EXPECT_EQ(PlayerManager::Instance(), players);
}

}  // namespace
}  // namespace game
