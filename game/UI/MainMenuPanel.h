#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/UI/SlideAnimatedPanel.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

namespace game {

class ModeFlow;
class UIManager;

// The base screen's menu: buttons that open the base's screens directly on their layer's root
// (drawn on top and focused, without touching the panel manager's focus record), the maps
// panel, and the black market and building collection screens, which are handed over or built
// on first use. Rebinding a button replaces its listeners, so a handler is never doubled.
class MainMenuPanel : public SlideAnimatedPanel {
 public:
  using SlideAnimatedPanel::SlideAnimatedPanel;
  // Furnishes a screen made at run time: `panelObject` is the centred 900 x 640 object the menu
  // made for it; the factory adds the panel and its widgets (the root hands the factories over,
  // since the screens' looks come from the kit).
  using PanelFactory = std::function<UIPanel*(eng::GameObject& panelObject)>;
  static constexpr float kRuntimePanelWidth = 900;
  static constexpr float kRuntimePanelHeight = 640;

  eng::Ref<eng::Button> inventoryButton, teamButton, warehouseButton, characterButton,
      recruitButton, mapsButton, battleButton, blackMarketButton, buildingButton, settingsButton,
      closeInventoryButton, closeWarehouseButton, closeCharacterButton;
  eng::Ref<UIPanel> inventoryPanel, warehousePanel, characterPanel, recruitPanel, teamPanel,
      mapsPanel, blackMarketPanel, settingsPanel;
  eng::Ref<UIPanel> buildingCollectionPanel;
  PanelFactory blackMarketPanelFactory;
  PanelFactory buildingCollectionPanelFactory;
  // Called before the market's screen is made on first use, so that a market is there.
  std::function<void()> ensureBlackMarket;
  eng::Ref<ModeFlow> modeController;

  void OpenInventory() { OpenDirect(inventoryPanel.Get()); }
  void OpenWarehouse() { OpenDirect(warehousePanel.Get()); }
  void OpenTeam() { OpenDirect(teamPanel.Get()); }
  void OpenCharacter() { OpenDirect(characterPanel.Get()); }
  void OpenRecruit() { OpenDirect(recruitPanel.Get()); }
  void OpenSettings() { OpenDirect(settingsPanel.Get()); }
  void OpenMaps();
  void OpenBlackMarket();
  void OpenBuildingCollection();
  void CloseInventory() { CloseByType(inventoryPanel.Get()); }
  void CloseWarehouse() { CloseByType(warehousePanel.Get()); }
  void CloseCharacter() { CloseByType(characterPanel.Get()); }
  void EnterMapById(const std::string& mapId);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void BindButtons();
  void OpenDirect(UIPanel* panel);
  void CloseByType(UIPanel* panel);
  UIPanel* FindOrBuild(eng::Ref<UIPanel>& field, bool blackMarket);
  std::vector<eng::Button*> BoundButtons() const;
};

}  // namespace game
