#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/PlayerManager.h"
#include "game/Flow/BattleModeController.h"
#include "game/Flow/MapController.h"
#include "game/Inventory/InventoryGridData.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Items/ItemData.h"
#include "game/Items/ItemRuntime.h"
#include "game/Maps/MapNodeViewBase.h"
#include "game/Scene/GameScreens.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/BattleHUDPanel.h"
#include "game/UI/BattleResultPanel.h"
#include "game/UI/HeroCard.h"
#include "game/UI/Items/InventoryPanel.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Items/Item.h"
#include "game/UI/Items/ItemGrid.h"
#include "game/UI/MainMenuPanel.h"
#include "game/UI/Maps/MapDescPanel.h"
#include "game/UI/Maps/MapEnemyPreviewPanel.h"
#include "game/UI/Maps/MapNodeSearchLootPanel.h"
#include "game/UI/Maps/MapSearchLootGrid.h"
#include "game/UI/Maps/MapsPanel.h"
#include "game/UI/SettingsPanel.h"
#include "game/UI/SimulatedAdOverlay.h"
#include "game/UI/TeamPanel.h"
#include "support/ScreenFinger.h"
#include "support/SignInButton.h"

// The steps of a played expedition, as a player's finger does them on the game's screens: each
// step finds its target on screen, presses it, waits for the screen to answer, leaves a picture
// (in the window) and returns false, with a test failure saying why, when the screen did not let
// a finger go on. The game is only read (where the targets are, what the screens show), never
// driven by calls. One script for the headless backend and the offscreen window.
class ExpeditionScript {
 public:
  using Mode = game::BattleModeController::SceneMode;

  ExpeditionScript(ScreenFinger& finger, game::GameScreens::Built screens)
      : finger_(finger), screens_(screens) {}

  ScreenFinger& Finger() { return finger_; }
  game::BattleModeController& Modes() { return *game::BattleModeController::Instance(); }
  game::MapController& Map() { return *screens_.map; }

  // What one played expedition saw, for the checks after it.
  struct Played {
    std::vector<std::string> recruits, party;
    std::string searchNode, enemyNode;
    int bagged = 0;
    game::BattleOutcome fight = game::BattleOutcome::None;
    int64_t bagValue = 0, goldBeforeEvacuation = 0, goldAfterEvacuation = 0;
    std::string stored;
  };

  // The whole expedition: sign in, recruit up to three, reorder the party, choose the map and
  // difficulty, search the first searchable node and bag what it found, fight the weakest squad,
  // walk to the evacuation node (winning any ambush), evacuate watching the ad; back at the base
  // store a bag item in the warehouse, and save in settings.
  bool PlayWholeExpedition(const std::string& mapId, Played& played) {
    if (!SignIn() || !Recruit(3, played.recruits) || !SwapFirstAndLastOfTheParty(played.party) ||
        !ChooseMap(mapId, "普通"))
      return false;
    played.searchNode = NodeWithAction(game::MapNodeActionType::Search);
    if (played.searchNode.empty()) return Fail("no node to search");
    if (!WalkFightingAmbushes(played.searchNode, "11_walk")) return false;
    played.bagged = SearchAndBagEverything("12_search");
    if (played.bagged <= 0) return Fail("nothing found went into the bag");
    played.enemyNode = NodeWithWeakestEnemies();
    if (played.enemyNode.empty()) return Fail("no enemies on the map");
    if (!WalkTo(played.enemyNode)) return false;
    if (!AmbushShown() && !TapAction("敌人")) return false;
    if (!FightFromPreview("20_fight")) return false;
    played.fight = screens_.battleResult->ActiveOutcome();
    if (played.fight != game::BattleOutcome::PlayerWin) return Fail("the fight was lost");
    if (!ConfirmResult()) return false;
    if (Modes().CurrentMode() != Mode::Map) return Fail("a won fight did not go back to the map");
    if (!WalkFightingAmbushes(Map().SelectedEvacNodeId(), "25_walk")) return false;
    if (AmbushShown()) {
      if (!FightFromPreview("26_ambush") || !ConfirmResult()) return false;
    }
    played.bagValue =
        game::BattleResultPanel::GetCurrentBagTotalValue(game::InventoryManager::Instance());
    played.goldBeforeEvacuation = Gold();
    if (!Evacuate(true)) return false;
    played.goldAfterEvacuation = Gold();
    if (!StoreFirstBagItemInWarehouse(played.stored)) return false;
    return SaveInSettings();
  }

  static int64_t Gold() { return game::ResourceService::Instance()->Get(game::ResourceType::Gold); }

  // 出发远征 on the menu, the map's card in the list, the difficulty (by its label; the chosen
  // one cannot be tapped, so it is tapped only when another is chosen), then 进入地图.
  bool ChooseMap(const std::string& mapId, const std::string& difficulty) {
    if (!finger_.Tap("MapsButton", &screens_.menu->GetGameObject())) return false;
    auto* maps = finger_.GetScene().FindFirst<game::MapsPanel>(true);
    if (!maps || !finger_.WaitUntil([&] { return Settled(maps->GetGameObject()); }, 2.f))
      return Fail("the map list did not open");
    finger_.Picture("05_maps");
    if (!finger_.Tap("MapButton_" + mapId, &maps->GetGameObject())) return false;
    auto* desc = finger_.GetScene().FindFirst<game::MapDescPanel>(true);
    if (!desc || !finger_.WaitUntil([&] { return Settled(desc->GetGameObject()); }, 2.f))
      return Fail("the map description did not open");
    const auto choices = finger_.ButtonsLabelled(difficulty, &desc->GetGameObject());
    if (choices.size() != 1) return Fail("no single difficulty " + difficulty);
    if (choices.front()->IsInteractable() && !finger_.Tap(choices.front())) return false;
    finger_.Frames(2);
    if (choices.front()->IsInteractable())
      return Fail("the difficulty " + difficulty + " did not become the chosen one");
    finger_.Picture("06_map_desc");
    if (!finger_.Tap("EnterMapButton", &desc->GetGameObject())) return false;
    if (!finger_.WaitUntil([&] { return Modes().CurrentMode() == Mode::Map && Map().IsBuilt(); },
                           2.f))
      return Fail("进入地图 did not open the map " + mapId);
    if (Map().CurrentMapId() != (difficulty == "普通" ? mapId : Map().CurrentMapId()))
      return Fail("the map opened is " + Map().CurrentMapId());
    finger_.Wait(0.6f);
    finger_.Picture("10_map");
    return true;
  }

  // 队伍 on the menu, then the last active card dragged onto the first: the two change places.
  // The new party order comes back.
  bool SwapFirstAndLastOfTheParty(std::vector<std::string>& party) {
    if (!finger_.Tap("TeamButton", &screens_.menu->GetGameObject())) return false;
    auto* team = finger_.GetScene().FindFirst<game::TeamPanel>(true);
    if (!team || !finger_.WaitUntil([&] { return Settled(team->GetGameObject()); }, 2.f))
      return Fail("the party screen did not open");
    finger_.Frames(2);
    finger_.Picture("04_party");
    game::PlayerManager& roster = *game::PlayerManager::Instance();
    const std::vector<std::string> before = roster.ActivePartyCharacterIds();
    if (before.size() < 2) return Fail("a party of one cannot be reordered");
    const auto card = [&](const std::string& id) -> game::HeroCard* {
      for (game::HeroCard* c : team->activePartyRoot->GetComponentsInChildren<game::HeroCard>())
        if (c->character && c->character->CharacterId() == id) return c;
      return nullptr;
    };
    game::HeroCard* first = card(before.front());
    game::HeroCard* last = card(before.back());
    if (!first || !last) return Fail("the party's cards are not on the party screen");
    std::string why;
    if (!finger_.CanPress(last->GetGameObject(), &why)) return Fail("the last card: " + why);
    finger_.Drag(ScreenFinger::CentreOf(last->GetGameObject()),
                 ScreenFinger::CentreOf(first->GetGameObject()));
    finger_.Wait(0.5f);
    party = roster.ActivePartyCharacterIds();
    if (party.size() != before.size() || party.front() != before.back() ||
        party.back() != before.front())
      return Fail("dropping the last card on the first did not swap them");
    finger_.Picture("04_party_set");
    if (!finger_.Tap("CloseButton", &team->GetGameObject())) return false;
    if (!finger_.WaitUntil([&] { return !team->GetGameObject().ActiveInHierarchy(); }, 2.f))
      return Fail("the party screen did not close");
    return true;
  }

  // ---- the base
  // Through the guest button where the build has it, else the store button.
  bool SignIn() {
    if (!finger_.Tap(kSignInButton)) return false;
    if (!finger_.WaitUntil(
            [&] { return screens_.menu->IsOpen() && Settled(screens_.menu->GetGameObject()); },
            3.f))
      return Fail("the main menu did not open after signing in");
    finger_.Picture("01_signed_in");
    return true;
  }

  // Opens the recruitment screen, recruits (first row first) as long as a row's 招募 can be
  // pressed, up to `most`, and closes it; the recruits' ids come back.
  bool Recruit(int most, std::vector<std::string>& recruitedIds) {
    game::PlayerManager& roster = *game::PlayerManager::Instance();
    if (!finger_.Tap("RecruitButton", &screens_.menu->GetGameObject())) return false;
    eng::GameObject* panel = Find("RecruitPanel");
    if (!panel || !finger_.WaitUntil([&] { return Settled(*panel); }, 2.f))
      return Fail("the recruitment screen did not open");
    finger_.Picture("02_recruit");
    for (int i = 0; i < most; ++i) {
      eng::Button* row = nullptr;
      for (eng::Button* candidate : finger_.ButtonsNamed("RecruitButton", panel))
        if (candidate->IsInteractable() && finger_.CanPress(candidate->GetGameObject(), nullptr)) {
          row = candidate;
          break;
        }
      if (!row) break;
      const size_t before = roster.playerCharacterList.size();
      finger_.Tap(row);
      finger_.Frames(3);
      if (roster.playerCharacterList.size() != before + 1)
        return Fail("a tap on a row's 招募 recruited nobody");
      recruitedIds.push_back(roster.playerCharacterList.back()->CharacterId());
    }
    if (recruitedIds.empty()) return Fail("the recruitment screen let nobody be recruited");
    finger_.Picture("03_recruited");
    if (!finger_.Tap("CloseButton", panel)) return false;
    if (!finger_.WaitUntil([&] { return !panel->ActiveInHierarchy(); }, 2.f))
      return Fail("the recruitment screen did not close");
    finger_.Wait(3.f);  // reads the toasts
    return true;
  }

  // 背包仓库 on the menu, the tab of the first bag item's type, and that item dragged from the
  // bag onto a free spot of the warehouse page; the item's id comes back.
  bool StoreFirstBagItemInWarehouse(std::string& storedId) {
    if (!finger_.Tap("InventoryButton", &screens_.menu->GetGameObject())) return false;
    eng::GameObject& panel = screens_.inventory->GetGameObject();
    if (!finger_.WaitUntil([&] { return Settled(panel); }, 2.f))
      return Fail("the inventory screen did not open");
    auto* view = panel.GetComponent<game::InventoryViewController>();
    game::ItemGrid* bag = view ? view->bagGrid.Get() : nullptr;
    game::ItemGrid* page = view ? view->inventoryGrid.Get() : nullptr;
    if (!bag || !page) return Fail("the inventory screen has no bag or warehouse grid");
    game::Item* item = nullptr;
    for (game::Item* candidate : bag->GetGameObject().GetComponentsInChildren<game::Item>())
      if (candidate->Runtime()) item = item ? item : candidate;
    if (!item) return Fail("the bag shows nothing to store");
    static const char* const kTabs[] = {"TabConsumable",       "TabEquipment", "TabMaterial",
                                        "TabBuildingMaterial", "TabQuestItem", "TabMiscellaneous"};
    const int type = static_cast<int>(item->itemData()->itemType);
    if (type < 0 || type >= 6) return Fail("an item of no warehouse type");
    eng::Button* tab = nullptr;
    for (eng::Button* b : finger_.ButtonsNamed(kTabs[type], &panel)) tab = b;
    if (tab && tab->IsInteractable() && !finger_.Tap(tab)) return false;
    finger_.Frames(2);
    finger_.Picture("41_inventory");
    // The tab redraws the grids: find the item's view again.
    const auto runtime = item->Runtime();
    item = nullptr;
    for (game::Item* candidate : bag->GetGameObject().GetComponentsInChildren<game::Item>())
      if (candidate->Runtime() == runtime) item = candidate;
    if (!item) return Fail("the bag item is no longer shown after the tab");
    const auto space = page->gridData->FindSpace(item->WIDTH(), item->HEIGHT());
    if (!space) return Fail("the warehouse page is full");
    finger_.Drag(ScreenFinger::CentreOf(item->GetGameObject()),
                 FootprintCentre(*page, space->x, space->y, item->WIDTH(), item->HEIGHT()));
    finger_.Frames(2);
    if (!InGrid(*page->gridData, runtime))
      return Fail("a bag item dropped on a free warehouse spot did not go in");
    storedId = runtime->Data()->itemID;
    finger_.Picture("42_stored");
    if (!finger_.Tap("CloseInventory", &panel)) return false;
    if (!finger_.WaitUntil([&] { return !panel.ActiveInHierarchy(); }, 2.f))
      return Fail("关闭 did not close the inventory screen");
    finger_.Wait(0.3f);
    return true;
  }

  // Settings, the buttons named in order, a picture, 关闭.
  bool InSettings(const std::vector<std::string>& taps, const std::string& picture) {
    eng::GameObject& settings = screens_.settings->GetGameObject();
    if (!finger_.Tap("SettingsButton", &screens_.menu->GetGameObject())) return false;
    if (!finger_.WaitUntil([&] { return Settled(settings); }, 2.f))
      return Fail("settings did not open");
    for (const std::string& name : taps)
      if (!finger_.Tap(name, &settings)) return false;
    finger_.Frames(3);
    finger_.Picture(picture);
    if (!finger_.Tap("Close", &settings)) return false;
    finger_.Wait(0.6f);
    return true;
  }
  bool SaveInSettings() { return InSettings({"Save"}, "40_saved"); }
  // 读取存档 twice: the second tap confirms.
  bool LoadInSettings() { return InSettings({"Load", "Load"}, "50_loaded"); }

  // ---- the map
  // Walks to the node as a player does through the fog: taps the farthest node on the way that
  // is already revealed, follows the walk, and again until there. An ambush on the way stops
  // here with the enemy preview open (true; AmbushShown() tells).
  bool WalkTo(const std::string& nodeId) {
    for (int leg = 0; leg < 16 && Map().CurrentNodeId() != nodeId; ++leg) {
      if (AmbushShown()) return true;
      const auto path = Map().FindPath(Map().CurrentNodeId(), nodeId, false);
      std::string next;
      for (const std::string& step : path)
        if (Map().IsNodeRevealed(step)) next = step;
      game::MapNodeViewBase* view = next.empty() ? nullptr : Map().GetNodeView(next);
      if (!view || next == Map().CurrentNodeId()) break;
      if (!BringIntoView(view->GetTransform())) return false;
      if (!finger_.TapWorld(view->GetTransform().Position())) return false;
      finger_.WaitUntil([&] { return !Map().IsMoving() || AmbushShown(); }, 30.f);
      finger_.Wait(0.3f);
    }
    if (AmbushShown()) return true;
    if (Map().CurrentNodeId() != nodeId) return Fail("the party did not reach " + nodeId);
    return true;
  }
  // Drags the map (from the middle of the screen, where nothing of the UI lies) until the world
  // point is well inside the screen, as a finger brings a far node into view.
  bool BringIntoView(const eng::Transform& target) {
    const float w = finger_.ScreenWidth(), h = finger_.ScreenHeight();
    const float margin = 0.2f;
    for (int drag = 0; drag < 6; ++drag) {
      const eng::Vector2 at = finger_.WorldToScreen(target.Position());
      if (at.x > w * margin && at.x < w * (1 - margin) && at.y > h * margin &&
          at.y < h * (1 - margin))
        return true;
      const eng::Vector2 from{w / 2, h / 2};
      const auto clamp = [](float v, float limit) { return std::max(-limit, std::min(limit, v)); };
      const eng::Vector2 to{from.x + clamp(from.x - at.x, w * 0.3f),
                            from.y + clamp(from.y - at.y, h * 0.3f)};
      finger_.Drag(from, to);
      finger_.Wait(0.2f);
    }
    const eng::Vector2 at = finger_.WorldToScreen(target.Position());
    return at.x >= 0 && at.y >= 0 && at.x <= w && at.y <= h
               ? true
               : Fail("dragging the map did not bring " + target.Name() + " into view");
  }

  bool AmbushShown() {
    auto* preview = Preview();
    return preview && preview->IsOpen();
  }
  game::MapEnemyPreviewPanel* Preview() { return Modes().mapEnemyPreviewPanel.Get(); }

  // The node's action button by its label (搜索, 敌人, 撤离); with two squads on a node there are
  // two 敌人 buttons, and the first (leftmost) is taken.
  bool TapAction(const std::string& label) {
    eng::GameObject* panel = Find("MapNodeActionPanel");
    if (!panel || !finger_.WaitUntil([&] { return panel->ActiveInHierarchy(); }, 2.f))
      return Fail("the node's actions are not shown");
    finger_.Frames(2);
    return finger_.Tap(finger_.WaitForButton(
        [&] {
          std::vector<eng::Button*> first;
          for (eng::Button* b : finger_.ButtonsLabelled(label, panel))
            if (first.empty() && b->IsInteractable() &&
                finger_.CanPress(b->GetGameObject(), nullptr))
              first.push_back(b);
          return first.empty() ? finger_.ButtonsLabelled(label, panel) : first;
        },
        label));
  }

  // Searches the current node and drags every found item a finger can pick into the bag;
  // returns how many went in.
  int SearchAndBagEverything(const std::string& picture) {
    if (!TapAction("搜索")) return -1;
    game::MapNodeSearchLootPanel* loot = Map().searchLootPanel.Get();
    if (!loot || !finger_.WaitUntil([&] { return loot->IsOpen(); }, 2.f)) {
      Fail("the search did not open the loot");
      return -1;
    }
    finger_.WaitUntil([&] { return !loot->IsRevealing(); }, 20.f);
    finger_.Frames(2);
    finger_.Picture(picture + "_found");
    game::ItemGrid* bag =
        loot->GetGameObject().GetComponent<game::InventoryViewController>()
            ? loot->GetGameObject().GetComponent<game::InventoryViewController>()->bagGrid.Get()
            : nullptr;
    game::MapSearchLootGrid* grid = loot->lootGrid.Get();
    if (!bag || !grid) {
      Fail("the loot screen has no bag or loot grid");
      return -1;
    }
    int moved = 0;
    for (int guard = 0; guard < 32; ++guard) {
      game::Item* next = nullptr;
      for (game::Item* item : grid->GetGameObject().GetComponentsInChildren<game::Item>())
        if (item->Runtime() && loot->CanPickItem(item)) {
          next = item;
          break;
        }
      if (!next) break;
      const auto space = bag->gridData->FindSpace(next->WIDTH(), next->HEIGHT());
      if (!space) break;
      const auto runtime = next->Runtime();
      finger_.Drag(ScreenFinger::CentreOf(next->GetGameObject()),
                   FootprintCentre(*bag, space->x, space->y, next->WIDTH(), next->HEIGHT()));
      finger_.Frames(2);
      if (!InGrid(*bag->gridData, runtime)) {
        Fail("a found item dragged onto a free spot of the bag did not go in");
        return moved;
      }
      ++moved;
    }
    finger_.Picture(picture + "_bagged");
    if (!finger_.Tap(loot->closeButton.Get())) return moved;
    if (!finger_.WaitUntil([&] { return !loot->IsOpen(); }, 2.f)) {
      Fail("关闭 did not close the loot");
      return -1;
    }
    finger_.Frames(2);
    return moved;
  }

  // The open enemy preview's fight button, then the banner and the battle to its end; the
  // result panel is open afterwards.
  bool FightFromPreview(const std::string& picture) {
    if (!finger_.WaitUntil([&] { return AmbushShown() && Settled(Preview()->GetGameObject()); },
                           3.f))
      return Fail("no enemy preview");
    finger_.Picture(picture + "_preview");
    if (!finger_.Tap("ChallengeButton", &Preview()->GetGameObject())) return false;
    if (!finger_.WaitUntil([&] { return Modes().CurrentMode() == Mode::Battle; }, 3.f))
      return Fail("the fight button started no battle");
    return WatchBattle(picture);
  }
  bool WatchBattle(const std::string& picture) {
    game::BattleManager& battle = *game::BattleManager::Instance();
    finger_.WaitUntil([&] { return battle.IsBattleRunning(); }, 5.f);
    finger_.Wait(2.f);
    finger_.Picture(picture + "_battle");
    if (!finger_.WaitUntil([&] { return !battle.IsBattleRunning(); }, 300.f))
      return Fail("the battle did not end in five minutes");
    if (!finger_.WaitUntil([&] { return screens_.battleResult->IsOpen(); }, 3.f))
      return Fail("no result after the battle");
    finger_.Wait(0.6f);
    finger_.Picture(picture + "_result");
    return true;
  }
  // The result panel's confirm button.
  bool ConfirmResult() {
    if (!finger_.Tap("Close", &screens_.battleResult->GetGameObject())) return false;
    if (!finger_.WaitUntil([&] { return !screens_.battleResult->IsOpen(); }, 2.f))
      return Fail("确定 did not close the result");
    finger_.Wait(0.5f);
    return true;
  }

  // Walks to the node, fighting every ambush on the way (each must be won); an ambush at the
  // node itself is left open.
  bool WalkFightingAmbushes(const std::string& nodeId, const std::string& picture) {
    for (int ambush = 0; ambush < 6; ++ambush) {
      if (!WalkTo(nodeId)) return false;
      if (!AmbushShown() || Map().CurrentNodeId() == nodeId) return true;
      if (!FightFromPreview(picture + "_ambush" + std::to_string(ambush))) return false;
      if (screens_.battleResult->ActiveOutcome() != game::BattleOutcome::PlayerWin)
        return Fail("an ambush on the way was lost");
      if (!ConfirmResult()) return false;
    }
    return Fail("too many ambushes on the way to " + nodeId);
  }

  // At the evacuation node: 撤离, the result with its ad offer (watched to the end through the
  // stand-in when asked), then 确认 back to the base.
  bool Evacuate(bool watchAd) {
    if (!TapAction("撤离")) return false;
    if (!finger_.WaitUntil([&] { return screens_.battleResult->IsOpen(); }, 2.f))
      return Fail("撤离 showed no result");
    finger_.Wait(0.6f);
    finger_.Picture("30_evacuated");
    eng::GameObject& result = screens_.battleResult->GetGameObject();
    if (watchAd) {
      if (!finger_.Tap("RewardedAd", &result)) return false;
      auto* overlay = finger_.GetScene().FindFirst<game::SimulatedAdOverlay>(true);
      if (!overlay || !finger_.WaitUntil([&] { return overlay->IsShowing(); }, 2.f))
        return Fail("the ad button showed no video");
      finger_.Wait(1.f);
      finger_.Picture("31_ad_playing");
      if (!finger_.WaitUntil([&] { return !overlay->IsShowing(); }, 10.f))
        return Fail("the stand-in video did not end");
      finger_.Wait(0.5f);
      finger_.Picture("32_ad_rewarded");
    }
    if (!finger_.Tap("Close", &result)) return false;
    if (!finger_.WaitUntil([&] { return Modes().CurrentMode() == Mode::MainMenu; }, 2.f))
      return Fail("确认 did not go back to the base");
    finger_.Wait(0.6f);
    return true;
  }

  // In a running battle: 尝试逃跑 on the battle screen whenever a finger can press it, until the
  // battle is left (true) or ends (false).
  bool EscapeFromBattle() {
    game::BattleManager& battle = *game::BattleManager::Instance();
    eng::GameObject& hud = screens_.battleHud->GetGameObject();
    finger_.WaitUntil([&] { return battle.IsBattleRunning(); }, 5.f);
    for (int tries = 0; tries < 40 && battle.IsBattleRunning(); ++tries) {
      eng::Button* escape = nullptr;
      finger_.WaitUntil(
          [&] {
            for (eng::Button* b : finger_.ButtonsNamed("EscapeButton", &hud))
              if (b->IsInteractable() && finger_.CanPress(b->GetGameObject(), nullptr)) escape = b;
            return escape != nullptr || !battle.IsBattleRunning();
          },
          20.f);
      if (!escape) break;
      if (tries == 0) finger_.Picture("21_escape");
      finger_.Tap(escape);
      finger_.Frames(3);
      if (Modes().CurrentMode() == Mode::Map) break;
    }
    return Modes().CurrentMode() == Mode::Map && !battle.IsBattleRunning();
  }

  // Waits on the map (the clock running) until the countdown shows the time-out result.
  bool WaitOutTheCountdown() {
    const float step = finger_.dt;
    finger_.dt = 0.25f;  // nothing moves on the map: long frames cost nothing
    const bool shown = finger_.WaitUntil(
        [&] { return screens_.battleResult->IsOpen() && Modes().IsMapTimeoutResultPending(); },
        Map().RemainingTimeSeconds() + 10.f);
    finger_.dt = step;
    if (!shown) return Fail("the countdown ran out without the time-out result");
    finger_.Wait(0.6f);
    finger_.Picture("35_timed_out");
    return true;
  }

  // ---- reading the map (to know where to tap)
  std::string NodeWithAction(game::MapNodeActionType type) {
    for (const std::string& id : Map().NodeIds())
      for (const auto& action : Map().BuildRuntimeActionList(id))
        if (action && action->actionType == type && Map().IsNodeRevealed(id)) return id;
    return {};
  }
  // The node whose weakest (strongest) uncleared squad has the lowest (highest) level sum.
  std::string NodeWithWeakestEnemies() { return NodeWithEnemies(false); }
  std::string NodeWithStrongestEnemies() { return NodeWithEnemies(true); }
  std::string NodeWithEnemies(bool strongest) {
    std::string best;
    int bestSum = 0;
    for (const std::string& id : Map().NodeIds())
      for (const auto& encounter : Map().GetNodeEncounters(id)) {
        if (!encounter || encounter->cleared) continue;
        int sum = 0;
        for (const auto& enemy : encounter->enemies) sum += enemy ? enemy->level : 0;
        if (best.empty() || (strongest ? sum > bestSum : sum < bestSum)) {
          best = id;
          bestSum = sum;
        }
      }
    return best;
  }

  // ---- screen reading helpers
  eng::GameObject* Find(const std::string& name) {
    for (eng::GameObject* object : AllObjects())
      if (object->Name() == name) return object;
    ADD_FAILURE() << "no object " << name;
    return nullptr;
  }
  // Active and no longer sliding (its position is stable over two frames).
  bool Settled(const eng::GameObject& object) {
    if (!object.ActiveInHierarchy()) return false;
    const eng::Vector2 a = ScreenFinger::CentreOf(object);
    finger_.Frames(1);
    const eng::Vector2 b = ScreenFinger::CentreOf(object);
    return a.x == b.x && a.y == b.y;
  }
  static eng::Vector2 FootprintCentre(game::ItemGrid& grid, int x, int y, int w, int h) {
    return grid.Rect()->ScreenMatrix().Apply(
        {(float(x) + float(w) / 2) * game::ItemGrid::tileSizeWidth,
         -(float(y) + float(h) / 2) * game::ItemGrid::tileSizeHeight});
  }
  static bool InGrid(const game::InventoryGridData& grid,
                     const std::shared_ptr<game::ItemRuntime>& runtime) {
    for (const auto& entry : grid.Items())
      if (entry && entry->itemRuntime == runtime) return true;
    return false;
  }

 private:
  bool Fail(const std::string& why) {
    ADD_FAILURE() << why;
    return false;
  }
  std::vector<eng::GameObject*> AllObjects() {
    std::vector<eng::GameObject*> all;
    for (eng::Transform* root : finger_.GetScene().Roots())
      for (eng::Transform* t : root->GetGameObject().GetComponentsInChildren<eng::Transform>(true))
        all.push_back(&t->GetGameObject());
    return all;
  }

  ScreenFinger& finger_;
  game::GameScreens::Built screens_;
};
