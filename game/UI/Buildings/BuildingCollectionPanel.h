#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "game/Buildings/BuildingLevelConfig.h"
#include "game/Inventory/BuildingMaterialItemData.h"
#include "game/SysResources/ResourceType.h"
#include "game/UI/Buildings/BuildingCollectionPanelContext.h"
#include "game/UI/UIPanel.h"

namespace eng {
class Button;
class GameObject;
class TextLabel;
}  // namespace eng

namespace game {

class BuildingManager;
class BuildingViewBase;
class CollectionBuffService;
class InventoryManager;
class ResourceService;
class UICollectItem;
class UIKit;
class UIManager;

// The screen of one building: its collectible materials (full colour when collected, dark and
// locked when not), the bonus lines of the selected one, stepping to the previous or next
// building that has collectibles, and the building's upgrade section. It only shows the collected
// state; collecting happens in the item popup. Blocks world input while open.
//
// Opened with a BuildingCollectionPanelContext (a building tap) or without one (the default:
// the collection building whose id sorts first). While open it follows collection changes
// (slots only), the building's upgrades, the warehouse and gold (everything).
class BuildingCollectionPanel : public UIPanel {
 public:
  using UIPanel::UIPanel;
  // ---- widgets (wired by Build)
  eng::Ref<eng::TextLabel> titleText;
  eng::Ref<eng::Button> closeButton;
  eng::Ref<eng::Button> previousBuildingButton;
  eng::Ref<eng::Button> nextBuildingButton;
  std::vector<eng::Ref<UICollectItem>> itemSlots;
  eng::Ref<eng::TextLabel> detailNameText;
  eng::Ref<eng::TextLabel> detailEffectText;
  std::string emptyDetailText = "点击收藏品查看效果";
  std::string noCollectibleText = "该建筑暂无收藏品";
  eng::Ref<eng::TextLabel> buildingLevelText;
  eng::Ref<eng::TextLabel> upgradeGoldText;
  eng::Ref<eng::TextLabel> upgradeMaterialText;
  eng::Ref<eng::Button> upgradeButton;
  eng::Ref<eng::TextLabel> upgradeButtonText;
  eng::Ref<eng::TextLabel> previousBuildingButtonText;
  eng::Ref<eng::TextLabel> nextBuildingButtonText;
  std::string upgradeButtonLabel = "升级";
  std::string maxLevelButtonLabel = "已满级";
  std::string maxLevelGoldText = "MAX";
  std::string noUpgradeRequirementText = "无需额外升级材料";
  eng::Color enoughMaterialColor{1, 1, 1, 1};
  eng::Color lackingMaterialColor{1, 0, 0, 1};
  std::string itemLocalizationTable = "Items";
  // Greys out buttons; handed over by Build. Not owned.
  UIKit* kit = nullptr;
  // Services handed over where the panel is built; each one missing shows as nothing owned.
  eng::Ref<BuildingManager> buildingManager;
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<ResourceService> resourceService;
  eng::Ref<CollectionBuffService> collectionBuffService;

  // The panel with every widget, under `parent`, closed.
  static BuildingCollectionPanel& Build(UIKit& kit, eng::GameObject& parent, UIManager* panels,
                                        int slotCount = 4);
  // The same panel furnished onto an object made for it at run time (of any size), closed.
  static BuildingCollectionPanel& BuildOn(UIKit& kit, eng::GameObject& object, UIManager* panels,
                                          int slotCount = 4);
  // How far a run-time panel's backdrop reaches past the object's edges: past any screen.
  static constexpr float kBackdropReach = 3000;

  bool BlocksWorldInput() const override { return true; }
  void Awake() override;
  void OnDestroy() override;

  void RefreshAll();
  void SwitchToRelativeBuilding(int offset);
  void HandleClickUpgrade();

  const std::vector<std::shared_ptr<BuildingMaterialItemData>>& Candidates() const {
    return candidateItems_;
  }
  const std::optional<BuildingCollectionPanelContext>& CurrentContext() const {
    return currentContext_;
  }

  // ---- text builders
  static std::string FormatEffectLine(const CollectibleEffectEntry& entry);
  std::string BuildEffectText(const BuildingMaterialItemData& item) const;
  std::string BuildUpgradeRequirementText(const BuildingLevelConfig& next) const;

 protected:
  void OnOpen(const PanelContext& context) override;
  void OnClose() override;

 private:
  static BuildingCollectionPanel& Furnish(UIKit& kit, eng::GameObject& root, UIManager* panels,
                                          int slotCount);
  std::optional<BuildingCollectionPanelContext> CreateDefaultContext();
  void BuildCandidates();
  void BindSlots();
  void ShowDetail(const std::shared_ptr<BuildingMaterialItemData>& item);
  void SetDetailText(const std::string& name, const std::string& effect);
  void ResolveNavigableBuildingViews();
  void RefreshNavigationButtons();
  void RefreshUpgradeSection(const std::string& title);
  void SetButton(eng::Button* button, bool enabled);
  void BindButtons();
  void Subscribe();
  void Unsubscribe();
  void HandleCollectionChanged();
  void HandleBuildingUpgraded(const std::string& id, int32_t level);
  void HandleWarehouseChanged();
  void HandleResourceChanged(ResourceType type, int64_t before, int64_t after);

  std::vector<std::shared_ptr<BuildingMaterialItemData>> candidateItems_;
  std::vector<eng::Ref<BuildingViewBase>> navigableBuildingViews_;
  std::optional<BuildingCollectionPanelContext> currentContext_;
  eng::Ref<CollectionBuffService> subscribedCollection_;
  eng::Ref<BuildingManager> subscribedBuildings_;
  eng::Ref<InventoryManager> subscribedInventory_;
  eng::Ref<ResourceService> subscribedWallet_;
  bool subscribedCollectionChanged_ = false;
  bool subscribedUpgradeEvents_ = false;
};

}  // namespace game
