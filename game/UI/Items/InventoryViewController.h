#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"
#include "engine/core/Vector3.h"
#include "game/Items/ItemData.h"
#include "game/UI/Items/BagDoubleClickTargetMode.h"

namespace eng {
class Button;
class GameObject;
class Image;
class RectTransform;
class TextLabel;
}  // namespace eng

namespace game {

class InventoryGridData;
class InventoryManager;
class InventoryNavigation;
class ItemGrid;
class NotificationPanel;

// The storage view of the inventory, character and search-loot screens: a primary grid showing
// one warehouse page (chosen by category tabs and page buttons) or the bag, a separate bag grid,
// store-all and sort, and the bag's total value. It owns no items: moves go through the inventory
// service, pages through the navigation all storage views share, and its grids adopt the
// service's very grid objects, so drags in them edit the stored inventory. Subscriptions and
// click handlers exist only while enabled; the value label is recomputed after the frame's
// updates whenever a cheap hash of the bag changes.
class InventoryViewController : public eng::Component {
 public:
  struct ButtonVisualRuntime {
    eng::Ref<eng::Button> button;
    eng::Ref<eng::Image> background;
    eng::Ref<eng::TextLabel> textGraphic;
    eng::Ref<eng::RectTransform> rectTransform;
    eng::Ref<eng::Image> indicator;
    eng::Vector3 baseScale{1, 1, 1};
    eng::RoutineHandle transitionRoutine;
  };

  // ---- scene references and settings
  // The service whose bag and pages are shown; handed over where the view is built.
  eng::Ref<InventoryManager> inventoryManager;
  // The category and page shown, shared with the scene's other storage views; handed over too.
  std::shared_ptr<InventoryNavigation> navigation;
  // Where store-all and sort tell their outcome; optional.
  eng::Ref<NotificationPanel> notificationPanel;
  eng::Ref<ItemGrid> inventoryGrid;
  eng::Ref<ItemGrid> bagGrid;
  eng::Ref<eng::TextLabel> bagTotalValueText;
  std::string bagTotalValueFormat = "总价值: {0}";
  bool showBagTotalValueByDefault = true;
  eng::Ref<eng::GameObject> inventorySectionRoot;
  eng::Ref<eng::GameObject> bagSectionRoot;
  eng::Ref<eng::Button> consumableButton, equipmentButton, materialButton, buildingMaterialButton,
      questItemButton, miscellaneousButton, bagButton, nextPageButton, storeAllToWarehouseButton,
      sortWarehouseButton;
  std::vector<eng::Ref<eng::Button>> warehousePageButtons;
  std::string warehousePageButtonLabelFormat = "仓库{0}";
  bool showConsumable = true, showEquipment = true, showMaterial = true,
       showBuildingMaterial = true, showQuestItem = true, showMiscellaneous = true;
  bool showBagButton = false;
  bool showBagOnly = false;
  BagDoubleClickTargetMode bagDoubleClickTarget = BagDoubleClickTargetMode::Warehouse;
  eng::Ref<ItemGrid> bagDoubleClickPrimaryTargetOverride;
  eng::Color normalTypeColor{1, 1, 1, 1};
  eng::Color selectedTypeColor{1, 0.85f, 0.4f, 1};
  eng::Color normalTextColor{0.85f, 0.85f, 0.85f, 1};
  eng::Color selectedTextColor{0.18f, 0.12f, 0.04f, 1};
  eng::Color indicatorColor{1, 0.9f, 0.45f, 1};
  float selectedScale = 1.05f;
  float stateTransitionDuration = 0.12f;
  float indicatorHeight = 4;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  void SetBagOnlyMode(bool enabled);
  void SetBagTotalValueVisible(bool visible);
  ItemGrid* GetCurrentPrimaryGrid() const;
  bool IsViewingBag() const { return bagOnlyMode_ || currentIsBag_; }
  ItemType CurrentWarehouseType() const { return currentType_; }
  BagDoubleClickTargetMode BagDoubleClickTarget() const { return bagDoubleClickTarget; }
  bool TryResolveBagDoubleClickGridTarget(const ItemGrid* sourceGrid, ItemGrid*& targetGrid) const;
  bool IsBagDoubleClickPrimaryTarget(const ItemGrid* grid) const;
  bool TryResolveBagGridForTransfer(const ItemGrid* sourceGrid, ItemGrid*& targetGrid) const;

  // The bag's state hash (32-bit, wrapping) and total value (saturated at the 32-bit maximum).
  static int32_t ComputeBagStateHash(const InventoryGridData* bag);
  static int32_t ComputeBagTotalValue(const InventoryGridData* bag);
  // "已入库3件物品。" and the other store-all outcomes.
  static std::string StoreAllMessage(int stored, int failed);

  const ButtonVisualRuntime* VisualOf(const eng::Button* button) const;

 private:
  void CreateVisualRecords();
  ButtonVisualRuntime& EnsureVisual(eng::Button* button);
  void AddClick(eng::Button* button, std::function<void()> action);
  void ApplyButtonVisibility();
  void ApplySectionVisibility();
  void ChooseDefaultView();
  void SelectCategory(ItemType type, bool withSound);
  void SelectBag(bool withSound);
  void OnNextPage();
  void OnPage(int index);
  void OnStoreAll();
  void OnSort();
  void Toast(const std::string& message) const;
  void HandleBagChanged();
  void HandleWarehouseChanged();
  void ShowBagIn(ItemGrid* grid);
  void ReShowBagViews();
  void RefreshSeparateBagGrid();
  void RefreshBagValue(bool force);
  void RefreshPageButtons();
  void RefreshTabHighlight();
  void SetSelectionState(eng::Button* button, bool selected);
  eng::Routine Transition(eng::Button* button, bool selected);
  void PointPageGridAtInventoryGrid() const;

  std::map<const eng::Button*, ButtonVisualRuntime> buttonVisuals_;
  std::vector<std::pair<eng::Ref<eng::Button>, eng::EventToken>> clickTokens_;
  eng::Ref<InventoryManager> subscribedManager_;
  ItemType currentType_ = ItemType::Consumable;
  bool currentIsBag_ = false;
  int32_t lastBagValueStateHash_ = INT32_MIN;
  bool bagOnlyMode_ = false;
  bool showBagTotalValueText_ = true;
};

}  // namespace game
