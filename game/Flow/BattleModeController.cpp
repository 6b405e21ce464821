/*
 * Switches the scene between main menu, map and battle, and carries a map run through its fights,
 * evacuation and timeout. SetMode is the central step: it sets the root objects, the managed
 * panels and the map's input block together. An encounter goes from the preview panel to
 * StartBattleFromEncounter and then BattleEntryRoutine, and comes back through the battle ended or
 * escaped handlers. The encounter id, return node and return flag link these steps, so each exit
 * path has to reset them. Code that leaves a mode cancels a pending battle entry first.
 */
#include "game/Flow/BattleModeController.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "game/Ads/AdRewardOffer.h"
#include "game/Audio/UIAudio.h"
#include "game/Battle/BattleManager.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Characters/PlayerManager.h"
#include "game/Flow/MapController.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Maps/MapEncounterEnemyRuntime.h"
#include "game/Maps/MapNodeActionPanelBase.h"
#include "game/Maps/MapNodeEncounterRuntime.h"
#include "game/Session/SaveManager.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/BattleHUDPanel.h"
#include "game/UI/BattleResultPanel.h"
#include "game/UI/BattleResultPanelContext.h"
#include "game/UI/BattleStartPromptPanel.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/CharacterAttributePanelContext.h"
#include "game/UI/Maps/MapEnemyPreviewContext.h"
#include "game/UI/Maps/MapEnemyPreviewPanel.h"
#include "game/UI/Maps/MapNodeSearchLootPanel.h"
#include "game/UI/NotificationPanel.h"
#include "game/UI/UIManager.h"
#include "game/UI/UIPanel.h"

namespace game {

MapFlow* BattleModeController::CurrentMapFlow() const { return mapController.Get(); }
namespace {

// Skips null and repeated panels, so callers can pass unchecked Get() results and a panel named in
// several lists is kept once, at its first position.
void AddPanel(std::vector<UIPanel*>& panels, UIPanel* panel) {
  if (panel && std::find(panels.begin(), panels.end(), panel) == panels.end())
    panels.push_back(panel);
}

void Remove(std::vector<UIPanel*>& panels, UIPanel* panel) {
  panels.erase(std::remove(panels.begin(), panels.end(), panel), panels.end());
}

}  // namespace

// The result gates Subscribe and Start, so an instance that failed the claim neither listens to
// events nor changes the mode.
void BattleModeController::Awake() { claimed_ = ClaimOrDestroySelf(false); }

void BattleModeController::OnEnable() { Subscribe(true); }

void BattleModeController::OnDisable() {
  // Passing false stops the entry routine and closes the prompt but leaves a prepared battle as it
  // is.
  CancelPendingBattleEntryTransition(false);
  Subscribe(false);
}

// Removes the old handlers before adding new ones, so repeated calls never register a handler
// twice. Removal goes through the subscribed references, not the public fields, so it reaches the
// objects that were really subscribed even if a field was reassigned since.
void BattleModeController::Subscribe(bool on) {
  if (BattleManager* battle = subscribedBattle_.Get()) {
    battle->OnBattleEnded.Remove(this, &BattleModeController::HandleBattleEnded);
    battle->OnBattleEscaped.Remove(this, &BattleModeController::HandleBattleEscaped);
  }
  if (MapController* map = subscribedMap_.Get()) {
    map->OnNodeActionClickedWithPayload.Remove(
        this, &BattleModeController::HandleMapNodeActionWithPayload);
    map->OnEnemyAmbushTriggered.Remove(this, &BattleModeController::HandleEnemyAmbushTriggered);
  }
  if (MapNodeActionPanelBase* actions = subscribedActionPanel_.Get())
    actions->SetTeamButtonHandler(nullptr);
  subscribedBattle_.Reset();
  subscribedMap_.Reset();
  subscribedActionPanel_.Reset();
  // Everything is detached by now; switching off, or an instance without the claim, ends here.
  if (!on || !claimed_) return;
  if (BattleManager* battle = battleManager.Get()) {
    battle->OnBattleEnded.Add(this, &BattleModeController::HandleBattleEnded);
    battle->OnBattleEscaped.Add(this, &BattleModeController::HandleBattleEscaped);
    subscribedBattle_ = battleManager;
  }
  if (MapController* map = mapController.Get()) {
    map->OnNodeActionClickedWithPayload.Add(this,
                                            &BattleModeController::HandleMapNodeActionWithPayload);
    map->OnEnemyAmbushTriggered.Add(this, &BattleModeController::HandleEnemyAmbushTriggered);
    subscribedMap_ = mapController;
  }
  if (MapNodeActionPanelBase* actions = mapActionPanel.Get()) {
    // The lambda holds a plain this, so it must be taken off the panel again; OnDisable does that
    // through Subscribe(false).
    actions->SetTeamButtonHandler([this] { OpenActivePartyPanel(); });
    subscribedActionPanel_ = mapActionPanel;
  }
}

// Shows the active party read-only, starting at the first member. An empty party opens nothing.
void BattleModeController::OpenActivePartyPanel() {
  UIManager* ui = uiManager.Get();
  PlayerManager* roster = playerManager.Get();
  if (!ui || !roster) return;
  CharacterAttributePanelContext context;
  context.characters = roster->GetActivePartyCharacters(PlayerManager::MaxActivePartySize);
  if (context.characters->empty()) return;
  context.startIndex = 0;
  context.readOnly = true;
  ui->Open(typeid(CharacterAttributePanel), context, true);
}

void BattleModeController::OnDestroy() { ReleaseIfInstance(); }

// Builds the managed panel list before the first SetMode, because SetMode opens and closes only
// what that list holds, apart from the map's transient panels and the result panel.
void BattleModeController::Start() {
  if (!claimed_) return;
  ValidateInspectorBindings();
  BuildManagedPanels();
  // The first mode switch opens and closes many panels at once, so UI sounds are held back during
  // it. The catch block ends the suppression before rethrowing; without it an exception would
  // leave the sounds suppressed.
  UIAudio::BeginSuppress();
  try {
    if (startInBattleMode) {
      SetMode(SceneMode::Battle);
      if (BattleManager* battle = battleManager.Get()) battle->StartBattle();
    } else {
      SetMode(SceneMode::MainMenu);
    }
  } catch (...) {
    UIAudio::EndSuppress();
    throw;
  }
  UIAudio::EndSuppress();
}

// Only warns about unassigned panels. Startup goes on, as the code using these panels checks for
// null.
void BattleModeController::ValidateInspectorBindings() {
  const struct {
    bool wired;
    const char* warning;
  } checks[] = {
      {static_cast<bool>(mapPanel),
       "[BattleModeController] mapPanel is not assigned. Assign MapsPanel to ensure mode "
       "switching can close/open it."},
      {static_cast<bool>(resourcePanel),
       "[BattleModeController] resourcePanel is not assigned. Assign ResourcePanel if gold HUD "
       "should follow mode visibility."},
      {static_cast<bool>(battleHudPanel),
       "[BattleModeController] battleHudPanel is not assigned. Assign BattleHUDPanel so the "
       "escape UI can open in battle mode."},
      {static_cast<bool>(battleStartPromptPanel),
       "[BattleModeController] battleStartPromptPanel is not assigned. Assign "
       "BattleStartPromptPanel in the inspector to play the battle intro prompt."},
  };
  for (const auto& check : checks)
    if (!check.wired) eng::Log::Warning(check.warning);
}

// Collects the panels that SetMode controls. A panel named only in a mode list is included too, so
// it gets closed when another mode begins. The list is built once from Start, so a panel field
// assigned later is not picked up.
void BattleModeController::BuildManagedPanels() {
  std::vector<UIPanel*> panels;
  for (const auto* ref : {&mainMenuPanel, &resourcePanel, &mapPanel, &mapDescPanel})
    AddPanel(panels, ref->Get());
  AddPanel(panels, mapEnemyPreviewPanel.Get());
  // The search loot panel is the map controller's own: one object, reached through the map.
  if (MapController* map = mapController.Get()) AddPanel(panels, map->searchLootPanel.Get());
  AddPanel(panels, battleHudPanel.Get());
  AddPanel(panels, battleResultPanel.Get());
  AddPanel(panels, battleStartPromptPanel.Get());
  for (const auto* list : {&mainMenuModePanels, &mapModePanels, &battleModePanels})
    for (const auto& ref : *list) AddPanel(panels, ref.Get());
  managedPanels_.clear();
  for (UIPanel* panel : panels) managedPanels_.emplace_back(panel);
}

// Returns the panels that should be open in a mode. A configured list wins over the built-in
// defaults, but the resource panel is still forced in for the main menu and out for the other
// modes, and the description panel is kept out of map mode.
std::vector<UIPanel*> BattleModeController::AllowedPanels(SceneMode mode) const {
  const std::vector<eng::Ref<UIPanel>>& list = mode == SceneMode::Battle ? battleModePanels
                                               : mode == SceneMode::Map  ? mapModePanels
                                                                         : mainMenuModePanels;
  std::vector<UIPanel*> allowed;
  for (const auto& ref : list) AddPanel(allowed, ref.Get());
  // Tested before the removals, so a configured list can end up empty without falling back. For
  // example, a map list holding just the resource and description panels returns no panels, and
  // mapPanel is not added.
  if (!allowed.empty()) {
    if (mode == SceneMode::MainMenu) AddPanel(allowed, resourcePanel.Get());
    if (mode != SceneMode::MainMenu) Remove(allowed, resourcePanel.Get());
    if (mode == SceneMode::Map) Remove(allowed, mapDescPanel.Get());
    return allowed;
  }
  if (mode == SceneMode::Battle) AddPanel(allowed, battleHudPanel.Get());
  if (mode == SceneMode::Map) AddPanel(allowed, mapPanel.Get());
  if (mode == SceneMode::MainMenu) {
    AddPanel(allowed, mainMenuPanel.Get());
    AddPanel(allowed, resourcePanel.Get());
  }
  return allowed;
}

// Applies a mode to the whole scene. It neither starts nor stops a battle and does not cancel a
// pending entry, so callers must do that around it. Calling it again with the current mode applies
// everything once more.
void BattleModeController::SetMode(SceneMode mode) {
  currentMode_ = mode;
  if (eng::GameObject* root = mainMenuRoot.Get()) root->SetActive(mode == SceneMode::MainMenu);
  // The map root stays active during a battle; the main menu is the one mode that turns it off.
  if (eng::GameObject* root = mapRoot.Get()) root->SetActive(mode != SceneMode::MainMenu);
  if (eng::GameObject* root = battleRoot.Get()) root->SetActive(mode == SceneMode::Battle);
  // Worked out once, before the loop, so each managed panel is either opened or closed against the
  // same set.
  const std::vector<UIPanel*> allowed = AllowedPanels(mode);
  for (const auto& ref : managedPanels_) {
    UIPanel* panel = ref.Get();
    if (!panel) continue;
    if (std::find(allowed.begin(), allowed.end(), panel) != allowed.end()) {
      panel->Open();
    } else {
      panel->Close();
    }
  }
  if (mode != SceneMode::Map) HideMapTransientPanels();
  if (MapController* map = mapController.Get()) {
    // Node input is open in map mode and blocked in the other two.
    map->SetNodeInputBlocked(mode != SceneMode::Map);
    // A tap in the gap between the preview's close and the battle must not walk during it.
    if (mode != SceneMode::Map) map->StopMoveRoutine();
    if (mode == SceneMode::Map) map->FocusOnCurrentNode();
  }
  // A result panel belongs to the mode being left, so each switch closes it. It is closed by its
  // runtime type, matching how the result is opened elsewhere in this class.
  if (UIPanel* result = battleResultPanel.Get(); result && uiManager)
    uiManager->Close(typeid(*result));
}

// Opens a map run, using defaultMapId for a blank id. Without a map mode it falls back to a plain
// battle. What happens on failure depends on where the call came from, which is why the earlier
// mode is remembered in switched.
void BattleModeController::EnterMap(const std::string& mapId) {
  CancelPendingBattleEntryTransition(true);
  const std::string id = eng::Text::IsBlank(mapId) ? defaultMapId : mapId;
  if (!HasMapMode()) {
    EnterBattle();
    return;
  }
  MapController* map = mapController.Get();
  const bool switched = currentMode_ != SceneMode::Map;
  if (switched) {
    // The cancel above has already dealt with a battle that was prepared but not running, so just
    // a running one is left to stop.
    if (BattleManager* battle = battleManager.Get(); battle && battle->IsBattleRunning())
      battle->StopBattle();
    // Must come before SetMode, which may activate the map root; the map is opened explicitly by
    // OpenMap below.
    if (map) map->SkipNextOnEnableAutoOpen();
    SetMode(SceneMode::Map);
  }
  if (map && map->OpenMap(id)) {
    // A new run starts unblocked in Map mode even when the last one ended resolving a result
    // (the mode switch's unblock was refused then, and the build leaves the block as it was).
    map->SetNodeInputBlocked(currentMode_ != SceneMode::Map);
    if (BlackMarketManager* market = blackMarketManager.Get()) market->NotifyBattleMapEntered();
  } else if (switched) {
    // Entering from elsewhere would otherwise show the last run's graph without its loot or
    // countdown; a rebuild refused inside a run leaves that run as it was.
    eng::Log::Warning("[BattleModeController] Map could not be opened: " + id);
    Toast("地图无法打开。");
    // Reached only after a switch from another mode. A refused OpenMap while already in map mode
    // leaves the scene alone.
    ExitToMainMenu();
  }
}

// Starts a battle directly, without the preparation step and intro prompt of BattleEntryRoutine.
// Does nothing when battle mode is already on.
void BattleModeController::EnterBattle() {
  if (currentMode_ == SceneMode::Battle) return;
  SetMode(SceneMode::Battle);
  if (BattleManager* battle = battleManager.Get()) battle->StartBattle();
}

// Finishes a won encounter once its result panel closes: back to the map, then on to the node
// where the fight began. After other results the return flag is false and only the stored values
// are cleared.
void BattleModeController::HandleBattleResultPanelClosed() {
  const bool toMap = shouldReturnToMapAfterResultClose_;
  const std::string node = returnMapNodeId_;
  // Both values are copied and cleared before EndBattle, since EndBattle closes the result panel
  // through SetMode. A repeated call would then find the flag false and stop.
  shouldReturnToMapAfterResultClose_ = false;
  returnMapNodeId_.clear();
  if (!toMap || !HasMapMode()) return;
  EndBattle();
  // The switch to map mode may have just opened this panel, so it is closed after EndBattle, not
  // before.
  if (UIPanel* panel = mapPanel.Get()) panel->Close();
  if (MapController* map = mapController.Get(); map && !eng::Text::IsBlank(node))
    map->TryMoveToNode(node);
}

// Leaves battle mode for the map, or for the main menu when there is no map mode. A pending entry
// is cancelled even if the mode has not reached Battle yet.
void BattleModeController::EndBattle() {
  CancelPendingBattleEntryTransition(true);
  if (currentMode_ != SceneMode::Battle) return;
  if (BattleManager* battle = battleManager.Get(); battle && battle->IsBattleRunning())
    battle->StopBattle();
  if (MapController* map = mapController.Get(); map && HasMapMode())
    map->SkipNextOnEnableAutoOpen();
  SetMode(HasMapMode() ? SceneMode::Map : SceneMode::MainMenu);
}

// Closes the panels that belong to a single map moment. Used when leaving map mode and also when a
// result is being settled while the map is still the current mode.
void BattleModeController::HideMapTransientPanels() {
  MapController* map = mapController.Get();
  if (!map) return;
  if (MapNodeActionPanelBase* actions = map->actionPanel.Get()) actions->Hide();
  if (MapNodeSearchLootPanel* loot = map->searchLootPanel.Get()) loot->Close();
  // The preview too: its fight button must not outlive the map mode or the run's result.
  if (MapEnemyPreviewPanel* preview = mapEnemyPreviewPanel.Get(); preview && preview->IsOpen())
    preview->Close();
}

// True while a run's result is being settled, either by this controller's own timeout or by the
// map. Encounters must not start or be escaped in that time.
bool BattleModeController::IsMapRunResolving() const {
  const MapController* map = mapController.Get();
  return mapTimeoutResultPending_ || (map && map->IsResolvingMapResult());
}

// Backs out of an encounter that will not be fought. Input and node actions come back only in map
// mode with no result being settled; otherwise the preview is closed and the block stays.
void BattleModeController::AbandonEncounterEntry() {
  if (MapEnemyPreviewPanel* preview = mapEnemyPreviewPanel.Get(); preview && preview->IsOpen())
    preview->Close();
  MapController* map = mapController.Get();
  if (!map || currentMode_ != SceneMode::Map || map->IsResolvingMapResult()) return;
  map->SetNodeInputBlocked(false);
  map->ShowCurrentNodeActions();
}

// Puts the map into its result state first, then hides the panels, so the run already counts as
// resolving when its buttons disappear.
void BattleModeController::EnterMapResultResolutionState() {
  if (MapController* map = mapController.Get()) map->EnterResultResolutionState();
  HideMapTransientPanels();
}

// Stops a battle entry at whichever step it has reached. With cleanupPreparedBattle it also
// discards a battle that was prepared but never started. A running battle is not touched, so
// callers that want it gone stop it themselves.
void BattleModeController::CancelPendingBattleEntryTransition(bool cleanupPreparedBattle) {
  // The routine has to stop before the prompt closes. It waits for that prompt to close and would
  // otherwise go on to start the prepared battle.
  if (battleEntryRoutine_) StopRoutine(battleEntryRoutine_);
  battleEntryRoutine_ = {};
  // StartBattleFromEncounter ignores calls while this is set, so leaving it true would block later
  // encounters.
  isBattleEntryTransitionInProgress_ = false;
  if (BattleStartPromptPanel* prompt = battleStartPromptPanel.Get(); prompt && prompt->IsOpen())
    prompt->Close();
  if (BattleManager* battle = battleManager.Get();
      cleanupPreparedBattle && battle && battle->IsBattlePrepared() && !battle->IsBattleRunning())
    battle->StopBattle();
}

// Handles two node actions: evacuation uses the node id, while a known enemy uses the payload as
// its encounter id. Other actions are ignored here.
void BattleModeController::HandleMapNodeActionWithPayload(MapNodeActionType actionType,
                                                          const std::string& nodeId,
                                                          const std::string& payload) {
  if (actionType == MapNodeActionType::Evacuate) {
    StartEvacuation(nodeId);
    return;
  }
  if (actionType != MapNodeActionType::KnownEnemy || eng::Text::IsBlank(payload)) return;
  UIManager* ui = uiManager.Get();
  if (!ui || !mapEnemyPreviewPanel) return;
  // The panel may keep the callback for longer than this controller lives, so it captures a Ref
  // and checks it on each call.
  eng::Ref<BattleModeController> self(this);
  MapEnemyPreviewContext context(
      mapController, payload,
      [self](const std::string& id) {
        if (auto* c = self.Get()) c->StartBattleFromEncounter(id);
      },
      nullptr, false, "战斗", "逃跑", true);
  ui->Open(typeid(MapEnemyPreviewPanel), PanelContext(context), true);
}

// Shows the ambush preview with a choice to fight or try to escape. A blank id gives the map back
// to the player, since there is nothing to fight.
void BattleModeController::HandleEnemyAmbushTriggered(const std::string& encounterId) {
  if (eng::Text::IsBlank(encounterId)) {
    if (MapController* map = mapController.Get()) {
      map->SetNodeInputBlocked(false);
      map->ShowCurrentNodeActions();
    }
    return;
  }
  UIManager* ui = uiManager.Get();
  if (!ui || !mapEnemyPreviewPanel) {
    // With no way to show the preview the fight starts at once, and the player gets no escape
    // attempt.
    StartBattleFromEncounter(encounterId);
    return;
  }
  eng::Ref<BattleModeController> self(this);
  MapEnemyPreviewContext context(
      mapController, encounterId,
      [self](const std::string& id) {
        if (auto* c = self.Get()) c->StartBattleFromEncounter(id);
      },
      [self](const std::string& id) {
        if (auto* c = self.Get()) c->TryEscapeAmbush(id);
      },
      true, "战斗", "逃跑", false);
  ui->Open(typeid(MapEnemyPreviewPanel), PanelContext(context), true);
}

// Tries to flee before the fight. Success closes the preview and returns map control. A failed
// attempt, or one that cannot be made because the battle manager or valid enemies are lacking,
// falls through to the fight.
void BattleModeController::TryEscapeAmbush(const std::string& encounterId) {
  if (IsMapRunResolving()) {
    AbandonEncounterEntry();
    return;
  }
  std::vector<std::shared_ptr<CharacterRuntime>> enemies;
  BattleManager* battle = battleManager.Get();
  // These enemies serve the escape attempt only; StartBattleFromEncounter builds its own set for
  // the fight.
  if (battle && !eng::Text::IsBlank(encounterId) &&
      TryBuildEncounterEnemyRuntimes(encounterId, enemies) && !enemies.empty()) {
    PlayerManager* roster = playerManager.Get();
    const auto party = roster ? roster->GetActivePartyCharacters(4)
                              : std::vector<std::shared_ptr<CharacterRuntime>>{};
    const auto found = ambushEscapeFailCounts_.find(encounterId);
    // Failures are counted per encounter. The first attempt passes 0; if it fails, 1 is stored and
    // the next attempt on the same encounter passes 1. A success erases the entry.
    const int32_t failed = found == ambushEscapeFailCounts_.end() ? 0 : found->second;
    const BattleEscapeAttemptResult result = battle->TryEscapePreBattle(party, enemies, failed);
    if (result.Status == BattleEscapeAttemptStatus::Success) {
      ambushEscapeFailCounts_.erase(encounterId);
      Toast("逃跑成功");
      if (MapEnemyPreviewPanel* preview = mapEnemyPreviewPanel.Get()) preview->Close();
      if (MapController* map = mapController.Get()) {
        map->SetNodeInputBlocked(false);
        map->ShowCurrentNodeActions();
      }
      return;
    }
    ambushEscapeFailCounts_[encounterId] = failed + 1;
    Toast("逃跑失败");
  }
  // Also the way out when no attempt was possible: this call checks the encounter again and hands
  // the map back if it cannot be fought.
  StartBattleFromEncounter(encounterId);
}

// Fills enemies with fresh runtimes for an encounter and returns true if at least one was made.
// Old contents are dropped first, even when the call fails.
bool BattleModeController::TryBuildEncounterEnemyRuntimes(
    const std::string& encounterId, std::vector<std::shared_ptr<CharacterRuntime>>& enemies) const {
  enemies.clear();
  MapController* map = mapController.Get();
  std::shared_ptr<MapNodeEncounterRuntime> encounter;
  if (!map || eng::Text::IsBlank(encounterId) || !map->TryGetEncounter(encounterId, encounter) ||
      !encounter)
    return false;
  EnemyDatabase* database = enemyDatabase.Get();
  if (!database) {
    eng::Log::Warning(
        "[BattleModeController] Failed to build encounter enemies: EnemyDatabase not found.");
    return false;
  }
  for (const auto& enemy : encounter->enemies) {
    // Bad entries are skipped one by one. Of three enemies, one with a blank id and one unknown to
    // the database, the remaining one still makes a valid fight.
    if (!enemy || eng::Text::IsBlank(enemy->characterId)) continue;
    const auto characterTemplate = database->GetById(enemy->characterId);
    if (!characterTemplate) continue;
    if (auto runtime = EnemyDatabase::CreateRuntime(characterTemplate, enemy->level))
      enemies.push_back(runtime);
  }
  return !enemies.empty();
}

// Checks that the encounter can be fought, stores what the later handlers need and starts the
// entry routine. Each refusal returns the map through AbandonEncounterEntry, except a call during
// a running entry, which is simply ignored.
void BattleModeController::StartBattleFromEncounter(const std::string& encounterId) {
  BattleManager* battle = battleManager.Get();
  MapController* map = mapController.Get();
  if (isBattleEntryTransitionInProgress_) return;
  // A fight that cannot start gives the map back instead of leaving the preview up over a
  // blocked map (an ambush preview has no close button).
  if (!battle || !map || eng::Text::IsBlank(encounterId) || IsMapRunResolving()) {
    AbandonEncounterEntry();
    return;
  }
  std::shared_ptr<MapNodeEncounterRuntime> encounter;
  if (!map->TryGetEncounter(encounterId, encounter)) {
    eng::Log::Warning("[BattleModeController] Failed to start battle: encounter not found, id=" +
                      encounterId);
    AbandonEncounterEntry();
    return;
  }
  std::vector<std::shared_ptr<CharacterRuntime>> enemies;
  if (!TryBuildEncounterEnemyRuntimes(encounterId, enemies)) {
    eng::Log::Warning(
        "[BattleModeController] Failed to start battle: no valid enemies in encounter " +
        encounterId);
    AbandonEncounterEntry();
    return;
  }
  // The enemies must be set before the routine starts, because PrepareBattle runs inside it.
  battle->SetEnemyCharacterList(enemies);
  currentEncounterId_ = encounterId;
  // Remembers where the party stands, so a win or an escape can send it back to this node.
  returnMapNodeId_ = map->CurrentNodeId();
  shouldReturnToMapAfterResultClose_ = false;
  // Set before the routine starts. It is cleared when the routine finishes, fails to prepare or is
  // cancelled.
  isBattleEntryTransitionInProgress_ = true;
  battleEntryRoutine_ = StartRoutine(BattleEntryRoutine());
}

// Moves from the map preview into a running battle over several frames: close the preview, switch
// mode, prepare, play the prompt, start. Manager and panel pointers are fetched again after each
// wait, because the objects may be gone by then.
eng::Routine BattleModeController::BattleEntryRoutine() {
  if (MapEnemyPreviewPanel* preview = mapEnemyPreviewPanel.Get(); preview && preview->IsOpen()) {
    preview->Close();
    while (mapEnemyPreviewPanel && mapEnemyPreviewPanel->IsOpen()) co_await eng::NextFrame{};
  }
  SetMode(SceneMode::Battle);
  // Leaves one frame between the mode switch and PrepareBattle.
  co_await eng::NextFrame{};
  BattleManager* battle = battleManager.Get();
  if (!battle || !battle->PrepareBattle()) {
    HandleEncounterBattlePreparationFailed();
    co_return;
  }
  // The prompt is optional; without one the prepared battle starts right away.
  if (BattleStartPromptPanel* prompt = battleStartPromptPanel.Get()) {
    prompt->Play();
    while (battleStartPromptPanel && battleStartPromptPanel->IsOpen()) co_await eng::NextFrame{};
  }
  if (BattleManager* b = battleManager.Get()) b->StartPreparedBattle();
  isBattleEntryTransitionInProgress_ = false;
  battleEntryRoutine_ = {};
}

// Undoes a failed entry and returns to the map, or to the main menu without a map mode. The
// encounter is not marked cleared. It runs inside BattleEntryRoutine, so it just drops the handle
// instead of stopping the routine, which returns straight afterwards.
void BattleModeController::HandleEncounterBattlePreparationFailed() {
  currentEncounterId_.clear();
  returnMapNodeId_.clear();
  shouldReturnToMapAfterResultClose_ = false;
  isBattleEntryTransitionInProgress_ = false;
  battleEntryRoutine_ = {};
  if (BattleManager* battle = battleManager.Get(); battle && battle->IsBattlePrepared())
    battle->StopBattle();
  SetMode(HasMapMode() ? SceneMode::Map : SceneMode::MainMenu);
}

// Settles the encounter and shows the result. A win clears the encounter and schedules the return
// to the map; a loss puts the map run into its result state. With no current encounter, neither
// happens.
void BattleModeController::HandleBattleEnded(BattleOutcome outcome) {
  // A draw counts as a defeat from here on, including in the result panel.
  if (outcome == BattleOutcome::Draw) outcome = BattleOutcome::EnemyWin;
  MapController* map = mapController.Get();
  if (outcome == BattleOutcome::PlayerWin) {
    if (map && !currentEncounterId_.empty()) {
      map->MarkEncounterCleared(currentEncounterId_);
      shouldReturnToMapAfterResultClose_ = true;
    }
  } else if (map && HasMapMode() && !currentEncounterId_.empty()) {
    EnterMapResultResolutionState();
  }
  // The encounter is settled and must not be handled twice. returnMapNodeId_ is kept, because
  // HandleBattleResultPanelClosed still needs it after a win.
  currentEncounterId_.clear();
  if (UIManager* ui = uiManager.Get(); ui && battleResultPanel) {
    BattleResultPanelContext context;
    context.outcome = outcome;
    context.descriptionMode = outcome == BattleOutcome::PlayerWin
                                  ? BattleResultDescriptionMode::BattleExperience
                                  : BattleResultDescriptionMode::Auto;
    if (BattleManager* battle = battleManager.Get())
      context.expRewards = battle->LastBattleExpRewards();
    ui->Open(typeid(*battleResultPanel.Get()), PanelContext(context), true);
  }
  // A won encounter is left out: it stays in battle mode until its result panel closes, and
  // HandleBattleResultPanelClosed then ends it.
  if (autoExitBattleOnEnd && !shouldReturnToMapAfterResultClose_) EndBattle();
}

// Returns to the map after fleeing a running fight, without a result panel. The encounter is not
// marked cleared, and the party is sent to the node where the fight began.
void BattleModeController::HandleBattleEscaped() {
  shouldReturnToMapAfterResultClose_ = false;
  currentEncounterId_.clear();
  const std::string node = returnMapNodeId_;
  returnMapNodeId_.clear();
  Toast("逃跑成功");
  if (!HasMapMode()) {
    SetMode(SceneMode::MainMenu);
    return;
  }
  MapController* map = mapController.Get();
  // The same order as in EndBattle: the skip is requested before the switch, and the map panel is
  // closed after it.
  if (map) map->SkipNextOnEnableAutoOpen();
  SetMode(SceneMode::Map);
  if (UIPanel* panel = mapPanel.Get()) panel->Close();
  if (map && !eng::Text::IsBlank(node)) map->TryMoveToNode(node);
}

// Ends a run successfully. The map stays the current mode, with its run in the result state, while
// the panel is shown. Without a UI or result panel, the same bookkeeping is done and the main menu
// opens at once.
void BattleModeController::StartEvacuation(const std::string& nodeId) {
  shouldReturnToMapAfterResultClose_ = false;
  currentEncounterId_.clear();
  returnMapNodeId_ = nodeId;
  EnterMapResultResolutionState();
  // Comes before both save calls below, so the party has already recovered when the game is saved.
  RecoverSeriouslyInjuredPartyForBaseReturn();
  UIManager* ui = uiManager.Get();
  if (!ui || !battleResultPanel) {
    // There is no result panel on this path, so the best bag value is recorded here, ahead of the
    // auto save.
    BattleResultPanel::UpdateBestExtractedBagValueFromCurrentBag(inventoryManager.Get(),
                                                                 saveManager.Get());
    TryAutoSaveOnSuccessfulEvacuation();
    ExitToMainMenu();
    return;
  }
  BattleResultPanelContext context;
  context.outcome = BattleOutcome::PlayerWin;
  context.overrideText = "成功撤离";
  context.descriptionMode = BattleResultDescriptionMode::Extraction;
  if (showRewardedAdOnSuccessfulEvacuation) {
    // The offer starts from the evacuation defaults, then takes its placement and button texts
    // from this controller's settings. When ads are turned off, no offer is put into the context.
    AdRewardOffer offer = AdRewardOffer::ForEvacuation(nodeId);
    offer.placementId = successfulEvacuationRewardPlacementId;
    offer.buttonText = successfulEvacuationRewardButtonText;
    offer.claimedButtonText = successfulEvacuationRewardClaimedText;
    context.adRewardOffer = offer;
  }
  eng::Ref<BattleModeController> self(this);
  context.adRewardGrantedAction = [self](const AdRewardOffer& offer) {
    if (auto* c = self.Get()) c->HandleSuccessfulEvacuationAdRewardGranted(offer);
  };
  context.confirmButtonText = "确认";
  context.showBackToMainMenuButton = false;
  context.confirmAction = [self] {
    if (auto* c = self.Get()) c->ConfirmEvacuationToMainMenu();
  };
  ui->Open(typeid(*battleResultPanel.Get()), PanelContext(context), true);
  // Saves once the panel has been requested, without waiting for the player to confirm.
  TryAutoSaveOnSuccessfulEvacuation();
}

// Does nothing when the setting is off. A missing save manager costs only a warning, and the
// evacuation goes on.
void BattleModeController::TryAutoSaveOnSuccessfulEvacuation() {
  if (!autoSaveOnSuccessfulEvacuation) return;
  if (SaveManager* save = saveManager.Get()) {
    save->SaveCurrent();
  } else {
    eng::Log::Warning(
        "[BattleModeController] Auto save skipped after evacuation: SaveManager is missing.");
  }
}

// Without a notification panel the message is silently dropped, so game state must not depend on
// it.
void BattleModeController::Toast(const std::string& text) const {
  if (NotificationPanel* toasts = notificationPanel.Get()) toasts->ShowMessage(text);
}

// Pays bonus gold equal to the bag's total value at the moment the reward is granted. A bag worth
// 1200 gives 1200 extra gold. The bag must therefore still hold its items when this runs. Each
// outcome tells the player through a toast, except an offer of another kind, which is ignored.
void BattleModeController::HandleSuccessfulEvacuationAdRewardGranted(const AdRewardOffer& offer) {
  if (offer.kind != AdRewardKind::SuccessfulEvacuationReward) return;
  // A negative total is raised to 0 and so takes the no-bonus path below instead of removing gold.
  const int64_t amount =
      std::max<int64_t>(0, BattleResultPanel::GetCurrentBagTotalValue(inventoryManager.Get()));
  const auto toast = [this](const std::string& text) { Toast(text); };
  if (amount <= 0) {
    eng::Log::Info(
        "[BattleModeController] Successful evacuation ad reward granted, but bag value is 0. "
        "rewardId=" +
        offer.rewardId);
    toast("背包价值为0，未获得额外金币奖励");
    return;
  }
  ResourceService* wallet = resourceService.Get();
  if (!wallet) {
    eng::Log::Warning(
        "[BattleModeController] Successful evacuation ad reward skipped: ResourceService is "
        "missing. rewardId=" +
        offer.rewardId);
    toast("金币服务未初始化，额外奖励发放失败");
    return;
  }
  if (wallet->Add(ResourceType::Gold, amount, "SuccessfulEvacuationAdReward:" + offer.rewardId)) {
    eng::Log::Info("[BattleModeController] Successful evacuation ad reward granted. rewardId=" +
                   offer.rewardId + ", bonusGold=" + std::to_string(amount));
    toast("额外获得" + std::to_string(amount) + "金币");
  } else {
    eng::Log::Warning(
        "[BattleModeController] Successful evacuation ad reward add gold failed. rewardId=" +
        offer.rewardId + ", bonusGold=" + std::to_string(amount));
    toast("额外金币奖励发放失败");
  }
}

// The common way out of a run from any mode. A pending entry is cancelled first, then any battle
// that is left is stopped.
void BattleModeController::ExitToMainMenu() {
  CancelPendingBattleEntryTransition(true);
  if (BattleManager* battle = battleManager.Get()) {
    if (battle->IsBattleRunning() || battle->IsBattlePrepared()) battle->StopBattle();
  }
  // Cleared so that the next run's timeout is handled; HandleMapTimeExpired returns early while it
  // is set.
  mapTimeoutResultPending_ = false;
  SetMode(SceneMode::MainMenu);
}

// The panels are closed after EnterMap, since its mode switch may open the map panel.
void BattleModeController::EnterMapFromDesc(const std::string& mapId) {
  EnterMap(mapId);
  if (UIPanel* panel = mapPanel.Get()) panel->Close();
  if (UIPanel* panel = mapDescPanel.Get()) panel->Close();
}

// Fails the run when its time is up, whether the player is on the map, entering a fight or in one.
// The pending flag makes repeated calls harmless until the result is confirmed or the main menu is
// entered.
void BattleModeController::HandleMapTimeExpired() {
  if (mapTimeoutResultPending_) return;
  CancelPendingBattleEntryTransition(true);
  // The encounter and return data are cleared before the battle is stopped below, so a late end
  // event would find no encounter to settle and no node to return to.
  currentEncounterId_.clear();
  mapTimeoutResultPending_ = true;
  shouldReturnToMapAfterResultClose_ = false;
  returnMapNodeId_.clear();
  EnterMapResultResolutionState();
  if (BattleManager* battle = battleManager.Get();
      battle && (battle->IsBattleRunning() || battle->IsBattlePrepared()))
    battle->StopBattle();
  UIManager* ui = uiManager.Get();
  if (!battleResultPanel || !ui) {
    // With no panel to confirm on, the penalty is applied immediately.
    ConfirmMapTimeoutFailure();
    return;
  }
  BattleResultPanelContext context;
  context.outcome = BattleOutcome::EnemyWin;
  context.overrideText = "超时失败\n背包中的物品已全部丢失";
  context.confirmButtonText = "确认";
  context.showBackToMainMenuButton = false;
  eng::Ref<BattleModeController> self(this);
  // The bag is emptied on confirmation, not when the panel opens.
  context.confirmAction = [self] {
    if (auto* controller = self.Get()) controller->ConfirmMapTimeoutFailure();
  };
  ui->Open(typeid(*battleResultPanel.Get()), PanelContext(context), true);
}

// Applies the timeout penalty: the bag is emptied, injured members recover and the main menu
// opens.
void BattleModeController::ConfirmMapTimeoutFailure() {
  if (InventoryManager* inventory = inventoryManager.Get()) inventory->ClearBagInventory();
  RecoverSeriouslyInjuredPartyForBaseReturn();
  mapTimeoutResultPending_ = false;
  ExitToMainMenu();
}

// Unlike the timeout path, this one does not clear the bag itself.
void BattleModeController::ExitToMainMenuAfterBattleFailure() {
  RecoverSeriouslyInjuredPartyForBaseReturn();
  ExitToMainMenu();
}

void BattleModeController::RecoverSeriouslyInjuredPartyForBaseReturn() {
  PlayerManager* roster = playerManager.Get();
  if (!roster) return;
  // Keeps a setting outside 0 to 1 in range: 1.5 becomes 1, which is full health.
  const float ratio = std::clamp(seriousInjuryBaseReturnHealthRatio, 0.f, 1.f);
  for (const auto& character : roster->GetActivePartyCharacters(4)) {
    if (!character || !character->Stats()) continue;
    const float max = character->Stats()->MaxHealth.GetValue();
    // Any one sign is enough: the recovery state, not being alive, or health at or below zero. A
    // member whose maximum is not above zero is skipped, as no useful health could be worked out.
    const bool hurt = character->RecoveryState() == CharacterRecoveryState::SeriouslyInjured ||
                      !character->IsAlive() || character->Stats()->CurrentHealth <= 0.f;
    if (hurt && max > 0.f) character->RecoverFromSeriousInjury(ratio * max);
  }
}

}  // namespace game
