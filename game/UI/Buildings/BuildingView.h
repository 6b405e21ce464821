#pragma once

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/render/TapHandler.h"
#include "game/Buildings/BuildingDefinitionSO.h"
#include "game/Buildings/BuildingViewBase.h"

namespace eng {
class EventSystem;
class IconCache;
class SpriteRenderer;
class TextLabel;
}  // namespace eng

namespace game {

class BuildingCollectionPanel;
class BuildingManager;
class InventoryManager;
class UIManager;

// One building of the base scene, a world object: the picture of its level, "name lvN", the
// next level's gold cost ("MAX" at the top) and its material items as colour-tagged
// "name:owned/count" lines. A tap on it opens the collection panel (buildings with collectibles
// only); the upgrade button is a child with a BuildingUpgradeClickTarget. Both taps are ignored
// while a screen blocks world input or the pointer is, or was when pressed, over the UI.
//
// Enabling subscribes to the manager's upgrades and the warehouse, registers with the manager
// and draws; disabling unsubscribes. It always shows the manager's level.
class BuildingView : public BuildingViewBase, public eng::TapHandler {
 public:
  // ---- scene settings
  std::string buildingId;
  std::shared_ptr<BuildingDefinitionSO> definition;
  eng::Ref<eng::SpriteRenderer> targetSpriteRenderer;
  eng::Ref<eng::SpriteRenderer> upgradeButtonSpriteRenderer;
  eng::Ref<eng::TextLabel> buildingNameLevelText;
  eng::Ref<eng::TextLabel> upgradeCostText;
  eng::Ref<eng::TextLabel> materialCostText;
  std::string maxLevelCostText = "MAX";
  bool hideUpgradeButtonAtMaxLevel = true;
  ItemSubType collectibleSubType = ItemSubType::None;
  eng::Ref<BuildingCollectionPanel> collectionPanel;
  // Services handed over where the view is built (set before it is enabled).
  eng::Ref<BuildingManager> buildingManager;
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<UIManager> uiManager;
  // Whose pointer holds on the UI make taps on the building count as UI taps.
  eng::Ref<eng::EventSystem> eventSystem;
  std::string itemLocalizationTable = "Items";
  eng::Color enoughMaterialColor{1, 1, 1, 1};
  eng::Color lackingMaterialColor{1, 0, 0, 1};
  // Turns level pictures (emoji glyphs) into sprites; handed over at the root. Not owned.
  eng::IconCache* icons = nullptr;
  // The level picture's larger side, in world units.
  float pictureSize = 1.0f;

  std::string BuildingId() const override;
  std::string DisplayName() const override;
  ItemSubType CollectibleSubType() const override { return collectibleSubType; }
  void ApplyLevel(int32_t level) override;
  void RefreshView() override;
  void RefreshIconByCurrentLevel();
  void TryUpgrade();
  void OpenCollectionPanel();
  void OnTap() override;

  // World input blocked by a screen, the pointer over a UI element, or the tap's press begun on
  // one: a release that closes a screen must not also tap the building the screen covered.
  bool IsPointerBlockedByUI() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<BuildingDefinitionSO> ResolveDefinition();
  void SetPicture(const BuildingDefinitionSO* resolved, int32_t level);
  void RefreshTexts(int32_t level, const BuildingDefinitionSO* resolved);
  std::string MaterialCostLines(const BuildingLevelConfig& next) const;
  void HandleBuildingUpgraded(const std::string& id, int32_t newLevel);
  void HandleWarehouseChanged();
  void Unsubscribe();

  eng::Ref<BuildingManager> subscribedManager_;
  eng::Ref<InventoryManager> subscribedInventory_;
};

}  // namespace game
