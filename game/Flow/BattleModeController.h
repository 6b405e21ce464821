#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"
#include "engine/core/Singleton.h"
#include "game/Battle/BattleManager.h"
#include "game/Maps/MapNodeActionType.h"
#include "game/UI/ModeFlow.h"

namespace eng {
class GameObject;
}

namespace game {

struct AdRewardOffer;
class BattleManager;
class BattleStartPromptPanel;
class BlackMarketManager;
class CharacterRuntime;
class EnemyDatabase;
class InventoryManager;
class MapEnemyPreviewPanel;
class MapController;
class MapNodeActionPanelBase;
class NotificationPanel;
class PlayerManager;
class ResourceService;
class SaveManager;
class UIManager;
class UIPanel;

// The game's three modes (main menu, map, battle) and the way back to the base after a battle.
// A mode switch activates the mode's roots, opens the managed panels the mode allows and closes
// the others, and always closes the battle result panel. The expedition flow (entering maps,
// encounters, evacuation, the time-out) joins here with the map screens.
class BattleModeController : public eng::Component,
                             public eng::Singleton<BattleModeController>,
                             public ModeFlow {
 public:
  enum class SceneMode : int32_t { MainMenu = 0, Map = 1, Battle = 2 };

  eng::Ref<eng::GameObject> mainMenuRoot;
  eng::Ref<eng::GameObject> mapRoot;
  eng::Ref<eng::GameObject> battleRoot;
  eng::Ref<BattleManager> battleManager;
  eng::Ref<MapController> mapController;
  // Services handed over by the composition root; each one missing skips what needs it.
  eng::Ref<UIManager> uiManager;
  eng::Ref<PlayerManager> playerManager;
  eng::Ref<EnemyDatabase> enemyDatabase;
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<ResourceService> resourceService;
  eng::Ref<SaveManager> saveManager;
  eng::Ref<BlackMarketManager> blackMarketManager;
  eng::Ref<NotificationPanel> notificationPanel;
  std::string defaultMapId = "park";
  eng::Ref<UIPanel> mainMenuPanel;
  eng::Ref<UIPanel> resourcePanel;
  eng::Ref<UIPanel> mapPanel;
  eng::Ref<UIPanel> mapDescPanel;
  eng::Ref<UIPanel> battleHudPanel;
  eng::Ref<UIPanel> battleResultPanel;
  eng::Ref<MapEnemyPreviewPanel> mapEnemyPreviewPanel;
  eng::Ref<BattleStartPromptPanel> battleStartPromptPanel;
  // Its party button opens the active party's character screens while the controller is enabled.
  eng::Ref<MapNodeActionPanelBase> mapActionPanel;
  bool autoExitBattleOnEnd = false;
  bool autoSaveOnSuccessfulEvacuation = true;
  bool showRewardedAdOnSuccessfulEvacuation = true;
  std::string successfulEvacuationRewardPlacementId;
  std::string successfulEvacuationRewardButtonText = "观看广告额外获得带出价值的金币";
  std::string successfulEvacuationRewardClaimedText = "额外金币已领取";
  std::vector<eng::Ref<UIPanel>> mainMenuModePanels;
  std::vector<eng::Ref<UIPanel>> mapModePanels;
  std::vector<eng::Ref<UIPanel>> battleModePanels;
  float seriousInjuryBaseReturnHealthRatio = 0.1f;
  // Start the scene in Battle with a battle started at once, instead of at the main menu.
  bool startInBattleMode = false;

  SceneMode CurrentMode() const { return currentMode_; }
  bool IsInBattleMode() const { return currentMode_ == SceneMode::Battle; }
  bool IsInMapMode() const { return currentMode_ == SceneMode::Map; }
  bool HasMapMode() const { return static_cast<bool>(mapRoot); }
  MapFlow* CurrentMapFlow() const override;
  bool IsMapTimeoutResultPending() const { return mapTimeoutResultPending_; }

  void SetMode(SceneMode mode);
  // Enters a map by id (blank: the default map); without a map root, a battle instead. A map
  // that opened counts as an entry for the black market's automatic refresh.
  void EnterMap(const std::string& mapId) override;
  // Switches to Battle and starts a battle with the enemies the battle service holds.
  void EnterBattle();
  // After a won battle: back to the map when the battle came from one (armed by the encounter
  // flow), else nothing.
  void HandleBattleResultPanelClosed() override;
  void ExitToMainMenu() override;
  // From the map description: enters the map, then closes the maps and description panels.
  void EnterMapFromDesc(const std::string& mapId) override;
  // The countdown ran out: once until confirmed, the run resolves, a battle stops and the
  // time-out result asks for confirmation (confirmed at once without a result panel).
  void HandleMapTimeExpired();
  // The bag is lost, the injured recover, back to the base.
  void ConfirmMapTimeoutFailure();
  void ExitToMainMenuAfterBattleFailure() override;
  // Party members seriously injured, dead or at 0 health get a share of their maximum health.
  void RecoverSeriouslyInjuredPartyForBaseReturn();
  // The map's party button: the character screen, read-only, browsing the active party.
  void OpenActivePartyPanel();

  // The expedition: node actions and ambushes from the map, the encounter battle's entry (preview
  // closed, battle prepared, banner played, battle started), its end or escape, evacuation.
  void HandleMapNodeActionWithPayload(MapNodeActionType actionType, const std::string& nodeId,
                                      const std::string& payload);
  void HandleEnemyAmbushTriggered(const std::string& encounterId);
  void TryEscapeAmbush(const std::string& encounterId);
  void StartBattleFromEncounter(const std::string& encounterId);
  bool TryBuildEncounterEnemyRuntimes(
      const std::string& encounterId,
      std::vector<std::shared_ptr<CharacterRuntime>>& enemies) const;
  void HandleBattleEnded(BattleOutcome outcome);
  void HandleBattleEscaped();
  void EndBattle();
  void StartEvacuation(const std::string& nodeId);
  void HandleSuccessfulEvacuationAdRewardGranted(const AdRewardOffer& offer);
  void ConfirmEvacuationToMainMenu() { ExitToMainMenu(); }
  bool IsBattleEntryTransitionInProgress() const { return isBattleEntryTransitionInProgress_; }
  const std::string& CurrentEncounterId() const { return currentEncounterId_; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  std::vector<UIPanel*> AllowedPanels(SceneMode mode) const;
  void Subscribe(bool on);
  void CancelPendingBattleEntryTransition(bool cleanupPreparedBattle);
  void HandleEncounterBattlePreparationFailed();
  void EnterMapResultResolutionState();
  void HideMapTransientPanels();
  // The run is ending (time-out pending, or the map resolving a result): no fight or escape.
  bool IsMapRunResolving() const;
  // Closes the enemy preview and, in Map mode unless the map resolves, gives the map back.
  void AbandonEncounterEntry();
  void TryAutoSaveOnSuccessfulEvacuation();
  void Toast(const std::string& text) const;
  eng::Routine BattleEntryRoutine();
  void BuildManagedPanels();
  // Warns of each screen still unwired.
  void ValidateInspectorBindings();

  // This is the scene's mode controller (a duplicate stays idle until it is gone).
  bool claimed_ = false;
  SceneMode currentMode_ = SceneMode::MainMenu;
  std::vector<eng::Ref<UIPanel>> managedPanels_;
  bool shouldReturnToMapAfterResultClose_ = false;
  std::string returnMapNodeId_;
  bool mapTimeoutResultPending_ = false;
  std::string currentEncounterId_;
  bool isBattleEntryTransitionInProgress_ = false;
  eng::RoutineHandle battleEntryRoutine_;
  std::map<std::string, int32_t> ambushEscapeFailCounts_;
  eng::Ref<BattleManager> subscribedBattle_;
  eng::Ref<MapController> subscribedMap_;
  eng::Ref<MapNodeActionPanelBase> subscribedActionPanel_;
};

}  // namespace game
