#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/FakeAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/PlayerManager.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/HeroCard.h"
#include "game/UI/TeamPanel.h"
#include "game/UI/TeamPanelSlot.h"
#include "game/UI/UIManager.h"
#include "tests/game/BaseViews/BaseRootFixture.h"
#include "tests/support/ButtonCentre.h"

namespace game {
namespace {

eng::Vector2 Centre(const eng::GameObject& object) {
  const auto corners = object.GetTransformAs<eng::RectTransform>()->GetWorldCorners();
  return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

// Digits of the ids shown, "p_004" -> "4".
std::string Short(const std::shared_ptr<CharacterRuntime>& runtime) {
  return runtime ? runtime->CharacterId().substr(runtime->CharacterId().size() - 1) : "?";
}

enum class Zone { Active, Reserve };

// The party screen on authored data with all six player templates owned (roster order 1..6),
// driven by a finger on the headless screen. Layouts read "active|reserve": one digit per card
// (fixed slots: "-" for an empty slot), in slot or list order.
class TeamScreen : public BaseRootFixture {
 protected:
  // A fresh screen (slot memory empty) over the initial roster, the party given by digits.
  void OpenPanel(bool fixedSlots, const std::vector<std::string>& party, int partySize = 4) {
    if (!roster) {
      BuildRoot(true);
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_NE(root.kit, nullptr);
      roster = root.roster;
      for (const auto& t : roster->SourcePlayerSOList) {
        if (!roster->IsOwnedTemplate(t))
          roster->playerCharacterList.push_back(roster->CreateRuntimeFromTemplate(t));
      }
      ASSERT_EQ(roster->playerCharacterList.size(), 6u);
      initialRoster = roster->playerCharacterList;
    }
    if (panel) {
      GetScene().DestroyImmediate(panel->GetGameObject());
      panel = nullptr;
      Step();
    }
    roster->playerCharacterList = initialRoster;
    roster->SetActivePartySize(partySize);
    roster->activePartyCharacterIds.clear();
    for (const std::string& digit : party)
      roster->activePartyCharacterIds.push_back("p_00" + digit);
    panel = &TeamPanel::Build(*root.kit, *root.canvas->FindChild("Popup"), root.ui, fixedSlots);
    panel->playerManager = root.roster;
    panel->verboseSwapLog = true;
    Step();
    panel->Open();
    StepFor(0.5f);
    Audio().Reset();
    log_.Clear();
  }

  eng::FakeAudioDevice& Audio() { return eng::FakeAudioDevice::Of(GetEngine()); }
  int Played(const std::string& clip) {
    const auto& log = Audio().PlayLog();
    return static_cast<int>(std::count(log.begin(), log.end(), clip));
  }

  // A press, a move of the drag threshold and more away from the start (so a drop on the start
  // is a drag too), a glide to `to` and a release there. The target is taken once the card is
  // lifted: a list closes up behind a lifted card, and the finger aims at what is drawn.
  void Drag(eng::Vector2 from, const std::function<eng::Vector2()>& target, float holdSeconds = 0) {
    Backend().PointerDown(from.x, from.y);
    Step();
    const eng::Vector2 lifted{from.x, from.y + 60};
    Backend().PointerMove(lifted.x, lifted.y);
    Step();
    const eng::Vector2 to = target();
    for (int i = 1; i <= 5; ++i) {
      const eng::Vector2 p = lifted + (to - lifted) * (static_cast<float>(i) / 5);
      Backend().PointerMove(p.x, p.y);
      Step();
    }
    if (holdSeconds > 0) StepFor(holdSeconds);
    Backend().PointerUp(to.x, to.y);
    Step();
  }
  void Drag(eng::Vector2 from, eng::Vector2 to, float holdSeconds = 0) {
    Drag(
        from, [to] { return to; }, holdSeconds);
  }
  // Onto the card of a character as it is drawn while the finger holds the dragged one.
  void DragOnto(const std::string& from, const std::string& onto) {
    Drag(CardCentre(from), [this, onto] { return CardCentre(onto); });
  }
  void Tap(eng::Vector2 at) {
    Backend().PointerDown(at.x, at.y);
    Step();
    Backend().PointerUp(at.x, at.y);
    Step();
  }

  // ---- fixed slots
  TeamPanelSlot& Slot(Zone zone, int index) {
    return *(zone == Zone::Active ? panel->activeSlots : panel->reserveSlots).at(index);
  }
  eng::Vector2 SlotCentre(Zone zone, int index) {
    return Centre(Slot(zone, index).GetGameObject());
  }
  std::string SlotLayout() const {
    std::string text;
    for (const auto* slots : {&panel->activeSlots, &panel->reserveSlots}) {
      if (!text.empty()) text += "|";
      for (const auto& slot : *slots) {
        HeroCard* card = slot->CurrentCard();
        text += card && card->character ? Short(card->character) : "-";
      }
    }
    return text;
  }

  // ---- lists
  std::vector<HeroCard*> ZoneCards(Zone zone) const {
    eng::GameObject* root =
        zone == Zone::Active ? panel->activePartyRoot.Get() : panel->reservePartyRoot.Get();
    std::vector<HeroCard*> cards;
    for (eng::Transform* child : root->GetTransform().Children()) {
      if (auto* card = child->GetGameObject().GetComponent<HeroCard>()) cards.push_back(card);
    }
    return cards;
  }
  std::string ListLayout() const {
    std::string text;
    for (Zone zone : {Zone::Active, Zone::Reserve}) {
      if (zone == Zone::Reserve) text += "|";
      for (HeroCard* card : ZoneCards(zone)) text += Short(card->character);
    }
    return text;
  }
  // A point of the zone that no card covers (the grid fills from the top left).
  eng::Vector2 BlankOf(Zone zone) const {
    eng::GameObject* root =
        zone == Zone::Active ? panel->activePartyRoot.Get() : panel->reservePartyRoot.Get();
    const auto corners = root->GetTransformAs<eng::RectTransform>()->GetWorldCorners();
    return {corners[2].x - 20, corners[0].y + 20};
  }
  eng::Vector2 Outside() const { return {540, 1900}; }

  std::string Party() const {
    std::string text;
    for (const auto& id : roster->ActivePartyCharacterIds()) text += id.substr(id.size() - 1);
    return text;
  }
  std::string RosterOrder() const {
    std::string text;
    for (const auto& runtime : roster->playerCharacterList) text += Short(runtime);
    return text;
  }

  // Every live card is in a zone, bound, alone for its character, and centred in its slot.
  void ExpectNoStrayCards() {
    std::vector<std::string> seen;
    for (HeroCard* card : GetScene().FindAll<HeroCard>(true)) {
      if (card->IsMarkedForDestroy()) continue;
      const eng::Transform* parent = card->GetTransform().Parent();
      const bool inZone = parent && (parent->IsChildOf(panel->activePartyRoot->GetTransform()) ||
                                     parent->IsChildOf(panel->reservePartyRoot->GetTransform()));
      EXPECT_TRUE(inZone) << "card of " << Short(card->character) << " outside both zones";
      ASSERT_NE(card->character, nullptr);
      EXPECT_EQ(std::count(seen.begin(), seen.end(), Short(card->character)), 0)
          << "two cards of " << Short(card->character);
      seen.push_back(Short(card->character));
      if (panel->useFixedSlots && parent) {
        auto* slot = parent->GetGameObject().GetComponent<TeamPanelSlot>();
        EXPECT_TRUE(slot && slot->CurrentCard() == card) << Short(card->character);
        const auto* rect = card->GetGameObject().GetTransformAs<eng::RectTransform>();
        EXPECT_EQ(rect->AnchoredPosition().x, 0);
        EXPECT_EQ(rect->AnchoredPosition().y, 0);
      }
    }
    EXPECT_FALSE(panel->IsSwapInFlight());
    EXPECT_FALSE(panel->IsOwnedCharacterRefreshSuppressed());
  }

  // The card of a character in a zone (not a flown one).
  HeroCard& CardOf(const std::string& digit) {
    for (HeroCard* card : panel->CardsUnderRoots()) {
      if (Short(card->character) == digit) return *card;
    }
    ADD_FAILURE() << "no card " << digit;
    return *panel->CardsUnderRoots().front();
  }
  eng::Vector2 CardCentre(const std::string& digit) {
    return Centre(CardOf(digit).GetGameObject());
  }
  bool AnyCardFlies() {
    for (HeroCard* card : GetScene().FindAll<HeroCard>(true)) {
      if (!card->IsMarkedForDestroy() &&
          card->GetTransform().Parent() == &root.canvas->GetTransform())
        return true;
    }
    return false;
  }

  PlayerManager* roster = nullptr;
  std::vector<std::shared_ptr<CharacterRuntime>> initialRoster;
  TeamPanel* panel = nullptr;
};

struct Place {
  Zone zone;
  int index;  // -1: outside every zone; -2: the gap right of the slot 0 of the zone
};

struct FixedDrop {
  const char* name;
  std::vector<std::string> party;
  int partySize;
  Place from, to;
  bool changes;
  const char* layout;  // after the flight
  const char* partyAfter;
};

TEST_F(TeamScreen, FixedSlotDropsFollowTheRulesOfBothZones) {
  const Place outside{Zone::Active, -1};
  const Place gap{Zone::Active, -2};
  const std::vector<std::string> three{"1", "2", "3"};
  const FixedDrop drops[] = {
      // party card within the active zone
      {"onto an empty active slot",
       three,
       4,
       {Zone::Active, 0},
       {Zone::Active, 3},
       true,
       "-231|456-----",
       "123"},
      {"onto a party card",
       three,
       4,
       {Zone::Active, 0},
       {Zone::Active, 1},
       true,
       "213-|456-----",
       "213"},
      {"onto its own slot",
       three,
       4,
       {Zone::Active, 0},
       {Zone::Active, 0},
       false,
       "123-|456-----",
       "123"},
      // reserve card into the active zone
      {"reserve onto a party card",
       three,
       4,
       {Zone::Reserve, 0},
       {Zone::Active, 0},
       true,
       "423-|156-----",
       "423"},
      {"reserve onto an empty active slot",
       three,
       4,
       {Zone::Reserve, 0},
       {Zone::Active, 3},
       true,
       "1234|-56-----",
       "1234"},
      {"reserve onto an empty slot of a full party",
       three,
       3,
       {Zone::Reserve, 0},
       {Zone::Active, 3},
       false,
       "123-|456-----",
       "123"},
      {"reserve onto a member of a full party",
       three,
       3,
       {Zone::Reserve, 1},
       {Zone::Active, 2},
       true,
       "125-|436-----",
       "125"},
      // party card into the reserve zone
      {"party card onto an empty reserve slot",
       three,
       4,
       {Zone::Active, 0},
       {Zone::Reserve, 3},
       true,
       "-23-|4561----",
       "23"},
      {"party card onto a reserve card",
       three,
       4,
       {Zone::Active, 0},
       {Zone::Reserve, 0},
       true,
       "423-|156-----",
       "423"},
      {"the only member onto an empty reserve slot",
       {"1"},
       4,
       {Zone::Active, 0},
       {Zone::Reserve, 6},
       false,
       "1---|23456---",
       "1"},
      // reserve card within the reserve zone
      {"reserve onto a reserve card",
       three,
       4,
       {Zone::Reserve, 0},
       {Zone::Reserve, 1},
       true,
       "123-|546-----",
       "123"},
      {"reserve onto an empty reserve slot",
       three,
       4,
       {Zone::Reserve, 0},
       {Zone::Reserve, 5},
       true,
       "123-|-56--4--",
       "123"},
      {"reserve onto its own slot",
       three,
       4,
       {Zone::Reserve, 2},
       {Zone::Reserve, 2},
       false,
       "123-|456-----",
       "123"},
      // no zone or no slot
      {"outside every zone", three, 4, {Zone::Active, 1}, outside, false, "123-|456-----", "123"},
      {"a gap between two slots", three, 4, {Zone::Reserve, 0}, gap, false, "123-|456-----", "123"},
  };
  for (const FixedDrop& drop : drops) {
    SCOPED_TRACE(drop.name);
    OpenPanel(true, drop.party, drop.partySize);
    ASSERT_FALSE(HasFatalFailure());
    const std::string rosterBefore = RosterOrder();
    const auto point = [&](Place p) {
      if (p.index == -1) return Outside();
      if (p.index == -2) {
        const eng::Vector2 a = SlotCentre(p.zone, 0);
        return eng::Vector2{(a.x + SlotCentre(p.zone, 1).x) / 2, a.y};
      }
      return SlotCentre(p.zone, p.index);
    };
    Drag(point(drop.from), point(drop.to));
    EXPECT_EQ(Played("ui_drag_drop"), drop.changes ? 1 : 0);
    EXPECT_EQ(Played("ui_drag_fail"), drop.changes ? 0 : 1);
    StepFor(0.3f);
    EXPECT_EQ(SlotLayout(), drop.layout);
    EXPECT_EQ(Party(), drop.partyAfter);
    ExpectNoStrayCards();
    // Moves within the reserve are the screen's memory only.
    if (drop.from.zone == Zone::Reserve && drop.to.zone == Zone::Reserve) {
      EXPECT_EQ(RosterOrder(), rosterBefore);
    }
  }
}

struct ListDrop {
  const char* name;
  std::vector<std::string> party;
  std::string from;  // card digit
  std::string onto;  // card digit, or "A"/"R": the blank area of a zone, "-": outside
  bool changes;
  const char* layout;
  const char* rosterAfter;
};

TEST_F(TeamScreen, ListDropsFollowTheRosterOperations) {
  const std::vector<std::string> three{"1", "2", "3"};
  const ListDrop drops[] = {
      {"party onto a party card", three, "1", "2", true, "213|456", "123456"},
      {"party onto the active blank area", three, "1", "A", true, "231|456", "123456"},
      {"the last member onto the active blank area", three, "3", "A", false, "123|456", "123456"},
      {"reserve onto a party card", three, "4", "1", true, "423|156", "423156"},
      {"reserve onto the active blank area", three, "4", "A", true, "1234|56", "123456"},
      {"reserve onto a reserve card", three, "4", "5", true, "123|546", "123546"},
      {"reserve onto the reserve blank area", three, "4", "R", true, "123|564", "123564"},
      {"party onto a reserve card", three, "1", "4", true, "423|156", "423156"},
      {"party onto the reserve blank area", three, "1", "R", true, "23|4561", "234561"},
      {"the only member onto the reserve blank area", {"1"}, "1", "R", false, "1|23456", "123456"},
      {"outside every zone", three, "2", "-", false, "123|456", "123456"},
  };
  for (const ListDrop& drop : drops) {
    SCOPED_TRACE(drop.name);
    OpenPanel(false, drop.party);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(ListLayout(), drop.party.size() == 1 ? "1|23456" : "123|456");
    if (drop.onto == "A" || drop.onto == "R" || drop.onto == "-") {
      Drag(CardCentre(drop.from), drop.onto == "A"   ? BlankOf(Zone::Active)
                                  : drop.onto == "R" ? BlankOf(Zone::Reserve)
                                                     : Outside());
    } else {
      DragOnto(drop.from, drop.onto);
    }
    EXPECT_EQ(Played("ui_drag_drop"), drop.changes ? 1 : 0);
    EXPECT_EQ(Played("ui_drag_fail"), drop.changes ? 0 : 1);
    StepFor(0.3f);
    EXPECT_EQ(ListLayout(), drop.layout);
    EXPECT_EQ(RosterOrder(), drop.rosterAfter);
    ExpectNoStrayCards();
  }
}

TEST_F(TeamScreen, ACrossZoneSwapFliesTheDisplacedCardAndIgnoresRosterEventsMeanwhile) {
  OpenPanel(true, {"1", "2", "3"});
  const eng::Ref<HeroCard> displaced(&CardOf("1"));
  const eng::Ref<HeroCard> dragged(&CardOf("4"));
  Drag(SlotCentre(Zone::Reserve, 0), SlotCentre(Zone::Active, 0));
  // The dragged card sits in its new slot at once; the displaced one flies above the screen.
  EXPECT_TRUE(panel->IsSwapInFlight());
  EXPECT_EQ(dragged->GetTransform().Parent(), &Slot(Zone::Active, 0).GetTransform());
  EXPECT_EQ(displaced->GetTransform().Parent(), &root.canvas->GetTransform());
  EXPECT_TRUE(
      log_.ContainsAny("[TeamPanel][Swap] DragEnd changed. dragged=苏影 target=陈锋 "
                       "draggedIsActive=False targetWasActive=True"));

  // A roster change during the flight is noted and left for the flight's end.
  ASSERT_TRUE(roster->TryMoveOwnedCharacterToEnd(roster->GetRuntimeByCharacterId("p_005")));
  EXPECT_TRUE(log_.ContainsAny("OwnedCharactersChanged suppressed during swap animation."));
  StepFor(0.1f);
  EXPECT_TRUE(panel->IsSwapInFlight()) << "0.2 s by default";
  StepFor(0.2f);
  EXPECT_EQ(SlotLayout(), "423-|156-----");
  Step();
  EXPECT_FALSE(displaced) << "the flown card is replaced by a new one in its slot";
  ExpectNoStrayCards();
}

TEST_F(TeamScreen, ASecondDropDuringAFlightLeavesNoStrayCardInEitherMode) {
  for (bool fixedSlots : {true, false}) {
    SCOPED_TRACE(fixedSlots ? "fixed slots" : "lists");
    OpenPanel(fixedSlots, {"1", "2", "3"});
    ASSERT_FALSE(HasFatalFailure());
    // Two cross-zone swaps, the second while the first card still flies.
    DragOnto("4", "1");
    ASSERT_TRUE(panel->IsSwapInFlight());
    DragOnto("5", "2");
    EXPECT_EQ(Party(), "453");
    log_.Clear();
    ASSERT_TRUE(roster->TryMoveOwnedCharacterToEnd(roster->GetRuntimeByCharacterId("p_001")));
    if (fixedSlots) {
      // The new flight is guarded too: a roster event now is left for its end.
      EXPECT_TRUE(panel->IsSwapInFlight());
      EXPECT_TRUE(log_.ContainsAny("suppressed during swap animation."));
    } else {
      // The first flight was cut short and its card went with it; its end refresh showed both
      // drops, and with nothing in flight the roster event refreshes at once.
      EXPECT_FALSE(AnyCardFlies());
      EXPECT_FALSE(panel->IsSwapInFlight());
      EXPECT_EQ(ListLayout(), "453|261");
    }
    StepFor(0.4f);
    ExpectNoStrayCards();
    EXPECT_EQ(fixedSlots ? SlotLayout() : ListLayout(), fixedSlots ? "453-|126-----" : "453|261");
  }
}

TEST_F(TeamScreen, AFlightEndingWhileAnotherCardIsDraggedBuildsNoSecondCard) {
  for (bool fixedSlots : {true, false}) {
    SCOPED_TRACE(fixedSlots ? "fixed slots" : "lists");
    OpenPanel(fixedSlots, {"1", "2", "3"});
    ASSERT_FALSE(HasFatalFailure());
    DragOnto("4", "1");
    ASSERT_TRUE(panel->IsSwapInFlight());
    // The next card is held past the flight's end, then let go outside: it snaps back.
    Drag(CardCentre("3"), Outside(), 0.4f);
    EXPECT_EQ(Played("ui_drag_fail"), 1);
    StepFor(0.1f);
    ExpectNoStrayCards();
    EXPECT_EQ(fixedSlots ? SlotLayout() : ListLayout(), fixedSlots ? "423-|156-----" : "423|156");
  }
}

TEST_F(TeamScreen, SlotsAreRememberedAcrossReopeningAndForgottenWhenACharacterLeavesTheZone) {
  OpenPanel(true, {"1", "2", "3"});
  Drag(SlotCentre(Zone::Active, 0), SlotCentre(Zone::Active, 3));
  StepFor(0.3f);
  ASSERT_EQ(SlotLayout(), "-231|456-----");
  Audio().Reset();
  Tap(ButtonCentre(panel->GetGameObject(), "CloseButton"));
  panel->Close();  // a second press during the slide-out changes nothing
  StepFor(0.5f);
  ASSERT_FALSE(panel->IsOpen());
  EXPECT_EQ(Played("ui_close_panel"), 1);
  panel->Open();
  StepFor(0.5f);
  EXPECT_EQ(SlotLayout(), "-231|456-----");

  // Opened again during the slide-out: it stays open and slides in from the start.
  int closes = 0;
  panel->Closed.Add([&closes](UIPanel&) { ++closes; });
  const eng::Vector2 opened = panel->OpenedAnchoredPos();
  panel->Close();
  StepFor(0.1f);
  panel->Open();
  auto* rect = panel->GetGameObject().GetTransformAs<eng::RectTransform>();
  EXPECT_LT(rect->AnchoredPosition().x, opened.x - rect->GetRect().width);
  StepFor(0.5f);
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(rect->AnchoredPosition().x, opened.x);

  // Out of the party and back in (roster events refresh the open screen): the first free slot.
  const auto hero = roster->GetRuntimeByCharacterId("p_001");
  ASSERT_TRUE(roster->TryRemoveFromActiveParty(hero));
  ASSERT_TRUE(roster->TryMoveOwnedCharacterToEnd(hero));
  EXPECT_EQ(SlotLayout(), "-23-|4561----");
  ASSERT_TRUE(roster->TryAddToActiveParty(hero));
  ASSERT_TRUE(roster->TryMoveOwnedCharacterToEnd(roster->GetRuntimeByCharacterId("p_004")));
  EXPECT_EQ(SlotLayout(), "123-|456-----");
  ExpectNoStrayCards();
}

TEST_F(TeamScreen, MoreCharactersThanSlotsShowTheFirstOnesAndClosedScreensWaitForTheNextOpen) {
  OpenPanel(true, {"1", "2", "3"});
  // Six more reserve characters than the eight reserve slots can hold.
  const auto base = roster->SourcePlayerSOList.front();
  for (int i = 0; i < 6; ++i) {
    auto copy = std::make_shared<CharacterStatTemplateSO>(*base);
    copy->CharacterID = std::string("x_") + static_cast<char>('a' + i);
    roster->playerCharacterList.push_back(roster->CreateRuntimeFromTemplate(copy));
  }
  panel->Close();
  StepFor(0.5f);
  log_.Clear();
  ASSERT_TRUE(roster->TryMoveOwnedCharacterToEnd(roster->GetRuntimeByCharacterId("p_004")));
  EXPECT_FALSE(log_.ContainsAny("triggers immediate refresh")) << "closed: nothing to redraw";
  panel->Open();
  StepFor(0.5f);
  // The first reserve characters without memory take the free slots before p_004, which
  // remembers the first slot: it is left without a card.
  EXPECT_EQ(SlotLayout(), "123-|a56bcdef");
  ExpectNoStrayCards();

  // Nobody left: no card and no warning.
  panel->Close();
  StepFor(0.5f);
  roster->playerCharacterList.clear();
  roster->activePartyCharacterIds.clear();
  panel->Open();
  StepFor(0.5f);
  EXPECT_TRUE(panel->CardsUnderRoots().empty());
  EXPECT_EQ(SlotLayout(), "----|--------");
  ExpectNoStrayCards();
  EXPECT_EQ(log_.Count(eng::LogLevel::Warning), 0);
}

TEST_F(TeamScreen, ACardTapOpensTheCharacterScreenAndTheRecruitButtonTheRecruitment) {
  OpenPanel(true, {"1", "2", "3"});
  eng::GameObject& screenObject = GetScene().CreateUIObject("CharacterScreen", *root.canvas);
  auto& screen = screenObject.AddComponent<CharacterAttributePanel>(root.ui);
  screen.playerManager = root.roster;
  Step();
  ASSERT_FALSE(screen.IsOpen());
  Tap(SlotCentre(Zone::Active, 1));
  EXPECT_TRUE(screen.IsOpen());
  EXPECT_EQ(Played("ui_drag_drop") + Played("ui_drag_fail"), 0) << "a tap is no drop";

  // Without a recruitment screen wired the button does nothing.
  Tap(ButtonCentre(panel->GetGameObject(), "RecruitButton"));
  EXPECT_EQ(log_.Count(eng::LogLevel::Error), 0);
}

// A dragged card rides above the screen under the root canvas, lets rays through to what lies
// below, follows the finger and is not redrawn; dropped on nothing it goes back to its place and
// catches up with the change within a frame.
TEST_F(TeamScreen, ADraggedCardRidesAboveTheScreenAndIsRedrawnOnlyOnceDropped) {
  OpenPanel(true, {"1", "2"});
  HeroCard& card = CardOf("1");
  eng::Transform* slot = card.GetTransform().Parent();
  const int index = card.GetTransform().SiblingIndex();
  const std::string health = card.healthText->GetText();
  const eng::Vector2 from = Centre(card.GetGameObject());
  Backend().PointerDown(from.x, from.y);
  Step();
  Backend().PointerMove(from.x, from.y + 60);
  Step();
  Backend().PointerMove(from.x + 40, from.y + 160);
  Step();
  ASSERT_TRUE(card.IsDragging());
  EXPECT_EQ(card.GetTransform().Parent(), &root.canvas->GetTransform());
  auto* group = card.GetGameObject().GetComponent<eng::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->BlocksRaycasts());
  const eng::Vector2 lifted = Centre(card.GetGameObject());
  Backend().PointerMove(from.x + 140, from.y + 360);
  Step();
  const eng::Vector2 moved = Centre(card.GetGameObject());
  EXPECT_NEAR(moved.x - lifted.x, 100, 0.5f);
  EXPECT_NEAR(moved.y - lifted.y, 200, 0.5f);

  card.character->Stats()->CurrentHealth = 1;
  StepFrames(2);
  EXPECT_EQ(card.healthText->GetText(), health) << "no redraw while dragged";

  Backend().PointerMove(Outside().x, Outside().y);
  Step();
  Backend().PointerUp(Outside().x, Outside().y);
  Step();
  EXPECT_FALSE(card.IsDragging());
  EXPECT_EQ(card.GetTransform().Parent(), slot);
  EXPECT_EQ(card.GetTransform().SiblingIndex(), index);
  EXPECT_TRUE(group->BlocksRaycasts());
  EXPECT_EQ(Party(), "12");
  Step();
  EXPECT_EQ(card.healthText->GetText().substr(0, 2), "1/");
}

}  // namespace
}  // namespace game
