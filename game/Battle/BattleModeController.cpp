/*
 * Switches the scene between main menu, map and battle, and handles the ways back out of a battle
 * or an expired map. The enter and exit methods start or stop the battle around SetMode, which
 * stores the mode, toggles the root objects and opens or closes the managed panels. Start must
 * build the managed panel list before the first SetMode, since panels outside that list are not
 * touched by the mode's open and close pass. The timeout path stays pending until its result is
 * confirmed or the main menu is entered.
 */
#include "game/Battle/BattleModeController.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "game/Audio/UIAudio.h"
#include "game/Battle/BattleManager.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/PlayerManager.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Maps/MapController.h"
#include "game/UI/BattleResultPanel.h"
#include "game/UI/BattleResultPanelContext.h"
#include "game/UI/UIManager.h"
#include "game/UI/UIPanel.h"

namespace game {
namespace {

// Skips null and repeated panels and keeps first-seen order, so a panel named both by its own
// field and by a mode list is opened or closed once per switch.
void AddPanel(std::vector<UIPanel*>& panels, UIPanel* panel) {
  if (panel && std::find(panels.begin(), panels.end(), panel) == panels.end())
    panels.push_back(panel);
}

void Remove(std::vector<UIPanel*>& panels, UIPanel* panel) {
  panels.erase(std::remove(panels.begin(), panels.end(), panel), panels.end());
}

}  // namespace

void BattleModeController::Awake() { ClaimOrDestroySelf(false); }

void BattleModeController::OnDestroy() { ReleaseIfInstance(); }

void BattleModeController::Start() {
  // Only the registered instance may drive the shared panels; another controller leaves them
  // alone.
  if (Instance() != this) return;
  BuildManagedPanels();
  // The first SetMode opens and closes panels that the player did not touch, so their sounds are
  // muted. Each BeginSuppress needs its EndSuppress, hence the catch that ends it before
  // rethrowing.
  UIAudio::BeginSuppress();
  try {
    SetMode(SceneMode::MainMenu);
  } catch (...) {
    UIAudio::EndSuppress();
    throw;
  }
  UIAudio::EndSuppress();
}

// Gathers the singly referenced panels and the three mode lists into one list without repeats. A
// panel used in any mode has to be in it, or SetMode would not close it when another mode takes
// over.
void BattleModeController::BuildManagedPanels() {
  std::vector<UIPanel*> panels;
  for (const auto* ref : {&mainMenuPanel, &resourcePanel, &mapPanel, &mapDescPanel, &battleHudPanel,
                          &battleResultPanel})
    AddPanel(panels, ref->Get());
  for (const auto* list : {&mainMenuModePanels, &mapModePanels, &battleModePanels})
    for (const auto& ref : *list) AddPanel(panels, ref.Get());
  managedPanels_.clear();
  for (UIPanel* panel : panels) managedPanels_.emplace_back(panel);
}

// A configured mode list wins over the built-in choice, which applies only when the list holds no
// live panel. The resource panel belongs to the main menu alone: it is added there even if not
// listed and removed elsewhere, so a battle list of HUD and resource panel yields just the HUD.
std::vector<UIPanel*> BattleModeController::AllowedPanels(SceneMode mode) const {
  const std::vector<eng::Ref<UIPanel>>& list = mode == SceneMode::Battle ? battleModePanels
                                               : mode == SceneMode::Map  ? mapModePanels
                                                                         : mainMenuModePanels;
  std::vector<UIPanel*> allowed;
  for (const auto& ref : list) AddPanel(allowed, ref.Get());
  if (!allowed.empty()) {
    if (mode == SceneMode::MainMenu) AddPanel(allowed, resourcePanel.Get());
    if (mode != SceneMode::MainMenu) Remove(allowed, resourcePanel.Get());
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

// Has no shortcut for an unchanged mode, so calling it again reapplies roots and panels.
void BattleModeController::SetMode(SceneMode mode) {
  currentMode_ = mode;
  if (eng::GameObject* root = mainMenuRoot.Get()) root->SetActive(mode == SceneMode::MainMenu);
  // The map root stays active during battle too; only the main menu hides it.
  if (eng::GameObject* root = mapRoot.Get()) root->SetActive(mode != SceneMode::MainMenu);
  if (eng::GameObject* root = battleRoot.Get()) root->SetActive(mode == SceneMode::Battle);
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
  if (MapController* map = mapController.Get()) {
    // Nodes take input in map mode only, since the map root is still active behind a battle.
    map->SetNodeInputBlocked(mode != SceneMode::Map);
    if (mode == SceneMode::Map) map->FocusOnCurrentNode();
  }
  if (UIPanel* result = battleResultPanel.Get(); result && UIManager::Instance())
    UIManager::Instance()->Close(typeid(*result));
}

// A blank id means the default map, and a scene without a map mode goes straight to battle. When
// the map is already showing, the mode switch is skipped and only the requested map is opened.
void BattleModeController::EnterMap(const std::string& mapId) {
  const std::string id = eng::Text::IsBlank(mapId) ? defaultMapId : mapId;
  if (!HasMapMode()) {
    EnterBattle();
    return;
  }
  MapController* map = mapController.Get();
  if (currentMode_ != SceneMode::Map) {
    if (BattleManager* battle = battleManager.Get(); battle && battle->IsBattleRunning())
      battle->StopBattle();
    // Has to precede SetMode, which activates the map root; the map to show is chosen by the
    // explicit OpenMap below.
    if (map) map->SkipNextOnEnableAutoOpen();
    SetMode(SceneMode::Map);
  }
  if (map && map->OpenMap(id))
    BlackMarketManager::EnsureInstance(GetScene()).NotifyBattleMapEntered();
}

void BattleModeController::EnterBattle() {
  // Returning here keeps a second call from starting the battle again.
  if (currentMode_ == SceneMode::Battle) return;
  SetMode(SceneMode::Battle);
  if (BattleManager* battle = battleManager.Get()) battle->StartBattle();
}

void BattleModeController::HandleBattleResultPanelClosed() {
  // The request is copied and cleared before any early return, so it serves one closing of the
  // panel and cannot leak into a later battle.
  const bool toMap = shouldReturnToMapAfterResultClose_;
  shouldReturnToMapAfterResultClose_ = false;
  returnMapNodeId_.clear();
  if (!toMap || !HasMapMode()) return;
  if (BattleManager* battle = battleManager.Get(); battle && battle->IsBattleRunning())
    battle->StopBattle();
  SetMode(SceneMode::Map);
}

void BattleModeController::ExitToMainMenu() {
  // Falls back to the global battle manager when none is assigned. A battle that is prepared but
  // not yet running is stopped as well.
  if (BattleManager* battle = battleManager ? battleManager.Get() : BattleManager::Instance()) {
    if (battle->IsBattleRunning() || battle->IsBattlePrepared()) battle->StopBattle();
  }
  mapTimeoutResultPending_ = false;
  SetMode(SceneMode::MainMenu);
}

void BattleModeController::EnterMapFromDesc(const std::string& mapId) {
  EnterMap(mapId);
  // Closed after EnterMap, because its SetMode can open the map panel as an allowed one.
  if (UIPanel* panel = mapPanel.Get()) panel->Close();
  if (UIPanel* panel = mapDescPanel.Get()) panel->Close();
}

void BattleModeController::HandleMapTimeExpired() {
  // Repeated expiry calls are ignored until the failure is confirmed or the main menu is entered.
  if (mapTimeoutResultPending_) return;
  mapTimeoutResultPending_ = true;
  // Dropping the return request keeps the closing result panel from leading back to the expired
  // map.
  shouldReturnToMapAfterResultClose_ = false;
  returnMapNodeId_.clear();
  if (MapController* map = mapController.Get()) map->EnterResultResolutionState();
  if (BattleManager* battle = battleManager.Get();
      battle && (battle->IsBattleRunning() || battle->IsBattlePrepared()))
    battle->StopBattle();
  UIManager* ui = UIManager::Instance();
  // With no panel to confirm on, the failure is applied at once.
  if (!battleResultPanel || !ui) {
    ConfirmMapTimeoutFailure();
    return;
  }
  BattleResultPanelContext context;
  context.outcome = BattleOutcome::EnemyWin;
  context.overrideText = "超时失败\n背包中的物品已全部丢失";
  context.confirmButtonText = "确认";
  context.showBackToMainMenuButton = false;
  // The panel may run the action after this controller is gone, so it holds a Ref and checks it
  // instead of keeping a raw pointer.
  eng::Ref<BattleModeController> self(this);
  context.confirmAction = [self] {
    if (auto* controller = self.Get()) controller->ConfirmMapTimeoutFailure();
  };
  ui->Open(typeid(*battleResultPanel.Get()), PanelContext(context), true);
}

void BattleModeController::ConfirmMapTimeoutFailure() {
  if (InventoryManager* inventory = InventoryManager::Instance()) inventory->ClearBagInventory();
  RecoverSeriouslyInjuredPartyForBaseReturn();
  mapTimeoutResultPending_ = false;
  ExitToMainMenu();
}

void BattleModeController::ExitToMainMenuAfterBattleFailure() {
  RecoverSeriouslyInjuredPartyForBaseReturn();
  ExitToMainMenu();
}

void BattleModeController::RecoverSeriouslyInjuredPartyForBaseReturn() {
  PlayerManager* roster = PlayerManager::Instance();
  if (!roster) return;
  // The ratio is limited to 0 through 1, so nobody returns above full health: 0.3 with a maximum
  // of 200 restores to 60. Members who are alive, above 0 health and not seriously injured keep
  // their state.
  const float ratio = std::clamp(seriousInjuryBaseReturnHealthRatio, 0.f, 1.f);
  for (const auto& character : roster->GetActivePartyCharacters(4)) {
    if (!character || !character->Stats()) continue;
    const float max = character->Stats()->MaxHealth.GetValue();
    const bool hurt = character->RecoveryState() == CharacterRecoveryState::SeriouslyInjured ||
                      !character->IsAlive() || character->Stats()->CurrentHealth <= 0.f;
    if (hurt && max > 0.f) character->RecoverFromSeriousInjury(ratio * max);
  }
}

}  // namespace game
