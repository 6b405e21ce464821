/*
 * Plays single drags against a real PlayerManager on a headless engine and compares the rule's
 * answer, the party order and the roster order with a table row. Each row starts from a freshly
 * built roster, because a drop changes the roster in place and the next row would otherwise
 * inherit it. DropOnSlot answers with an Outcome and DropInList with a changed flag, and the two
 * tables show where the same gesture ends differently. Ids are single letters, so a whole order
 * reads as one string.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CharacterTestKit.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/Characters/PartyDropRules.h"
#include "game/Characters/PlayerManager.h"

namespace game {
namespace {

using testkit::Kit;
using Zone = PartyDropRules::Zone;
using Outcome = PartyDropRules::Outcome;

// Owned a..e in that order; the party is given per case as a string of ids ("ab" = a, then b).
// A member and a reserve character that trade zones also trade their places in the roster.
class PartyDropRulesTest : public ::testing::Test {
 protected:
  PartyDropRulesTest() : engine(std::make_unique<eng::HeadlessBackend>()) {
    roster = &engine.GetScene().CreateObject("Roster").AddComponent<PlayerManager>();
  }

  // The order matters here: the size is set first, and the ids are cleared after it, so nothing
  // that resizing leaves in the party reaches the case. The final normalisation leaves the given
  // ids alone because each case names owned, distinct ids that fit its party size.
  void Reset(const std::string& party, int partySize) {
    roster->playerCharacterList.clear();
    for (char id : std::string("abcde"))
      roster->playerCharacterList.push_back(Kit::Runtime(kit.Template(std::string(1, id))));
    roster->SetActivePartySize(partySize);
    roster->activePartyCharacterIds.clear();
    for (char id : party) roster->activePartyCharacterIds.emplace_back(1, id);
    roster->EnsureActivePartyInitialized();
  }

  // Gives back the roster's own object rather than a copy, and null for an id that nobody owns.
  std::shared_ptr<CharacterRuntime> Who(char id) {
    for (const auto& c : roster->playerCharacterList)
      if (c->CharacterId() == std::string(1, id)) return c;
    return nullptr;
  }

  std::string Party() {
    std::string ids;
    for (const auto& c : roster->GetActivePartyCharacters(roster->ActivePartySize()))
      ids += c->CharacterId();
    return ids;
  }

  std::string Owned() {
    std::string ids;
    for (const auto& c : roster->playerCharacterList) ids += c->CharacterId();
    return ids;
  }

  // Declared before the engine, so it is destroyed after it, and what the kit holds outlives the
  // scene.
  Kit kit;
  eng::Engine engine;
  PlayerManager* roster = nullptr;
};

struct DropCase {
  const char* name;
  std::string party;
  int partySize;
  Zone zone;
  char dragged;
  // Looked up by id after Reset, since the runtimes of the previous row are gone from the roster
  // by then.
  char target;  // '-' for an empty slot or the blank area
  std::string partyAfter;
  std::string ownedAfter;
};

TEST_F(PartyDropRulesTest, DropOnASlotRunsOneRosterOperationAndSaysWhich) {
  struct Case {
    DropCase drop;
    Outcome outcome;
  };
  // With party "ab", dropping d on b trades both places: the party becomes "ad" and the roster
  // turns from "abcde" into "adcbe". Joined and Left change the party alone, while SlotOnly and
  // Refused leave both orders as they were. Three members at party size 3 make the party full,
  // hence the refusal.
  const std::vector<Case> cases = {
      {{"member on member", "abc", 3, Zone::Active, 'a', 'c', "cba", "abcde"},
       Outcome::SwappedPositions},
      {{"member on its own slot", "abc", 3, Zone::Active, 'b', 'b', "abc", "abcde"},
       Outcome::SlotOnly},
      {{"member on an empty party slot", "ab", 3, Zone::Active, 'a', '-', "ab", "abcde"},
       Outcome::SlotOnly},
      {{"reserve on member", "ab", 3, Zone::Active, 'd', 'b', "ad", "adcbe"},
       Outcome::SwappedMembers},
      {{"reserve on an empty party slot", "ab", 3, Zone::Active, 'e', '-', "abe", "abcde"},
       Outcome::Joined},
      {{"reserve on an empty slot of a full party", "abc", 3, Zone::Active, 'e', '-', "abc",
        "abcde"},
       Outcome::Refused},
      {{"member on reserve", "ab", 3, Zone::Reserve, 'a', 'd', "db", "dbcae"},
       Outcome::SwappedMembers},
      {{"member on an empty reserve slot", "ab", 3, Zone::Reserve, 'a', '-', "b", "abcde"},
       Outcome::Left},
      {{"reserve on reserve", "ab", 3, Zone::Reserve, 'd', 'e', "ab", "abcde"}, Outcome::SlotOnly},
      {{"outside both zones", "ab", 3, Zone::None, 'd', '-', "ab", "abcde"}, Outcome::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop.name);
    Reset(c.drop.party, c.drop.partySize);
    const auto dragged = Who(c.drop.dragged);
    // Membership is asked before the drop runs, so the rule hears where the dragged character
    // started, not where it ended.
    const Outcome outcome = PartyDropRules(*roster).DropOnSlot(
        c.drop.zone, dragged, c.drop.target == '-' ? nullptr : Who(c.drop.target),
        roster->IsInActiveParty(dragged));
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(Party(), c.drop.partyAfter);
    EXPECT_EQ(Owned(), c.drop.ownedAfter);
  }
}

TEST_F(PartyDropRulesTest, DropInTheListsFollowsTheRostersOrder) {
  struct Case {
    DropCase drop;
    bool changed;
  };
  // The blank area means "go last": a leaves "abc" as "bca", and reserve c turns "abcde" into
  // "abdec". A member dropped on the reserve's blank area does two things, leaving the party and
  // moving to the roster's end ("bcdea"). Reserve on reserve really trades places here, where
  // DropOnSlot reports SlotOnly. A drop that would change nothing, such as the last member going
  // last, answers false.
  const std::vector<Case> cases = {
      {{"member on member", "abc", 3, Zone::Active, 'a', 'c', "cba", "abcde"}, true},
      {{"member on the blank area goes last", "abc", 3, Zone::Active, 'a', '-', "bca", "abcde"},
       true},
      {{"last member on the blank area", "abc", 3, Zone::Active, 'c', '-', "abc", "abcde"}, false},
      {{"reserve on member", "ab", 3, Zone::Active, 'd', 'a', "db", "dbcae"}, true},
      {{"reserve on the blank area joins", "ab", 3, Zone::Active, 'e', '-', "abe", "abcde"}, true},
      {{"reserve on the blank area of a full party", "abc", 3, Zone::Active, 'e', '-', "abc",
        "abcde"},
       false},
      {{"reserve on reserve trades places", "ab", 3, Zone::Reserve, 'c', 'e', "ab", "abedc"}, true},
      {{"reserve on the blank area goes last", "ab", 3, Zone::Reserve, 'c', '-', "ab", "abdec"},
       true},
      {{"member on reserve", "ab", 3, Zone::Reserve, 'b', 'd', "ad", "adcbe"}, true},
      {{"member on the blank area leaves and goes last", "ab", 3, Zone::Reserve, 'a', '-', "b",
        "bcdea"},
       true},
      {{"outside both zones", "ab", 3, Zone::None, 'a', '-', "ab", "abcde"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop.name);
    Reset(c.drop.party, c.drop.partySize);
    const auto dragged = Who(c.drop.dragged);
    const bool changed = PartyDropRules(*roster).DropInList(
        c.drop.zone, dragged, c.drop.target == '-' ? nullptr : Who(c.drop.target),
        roster->IsInActiveParty(dragged));
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(Party(), c.drop.partyAfter);
    EXPECT_EQ(Owned(), c.drop.ownedAfter);
  }
}

}  // namespace
}  // namespace game
