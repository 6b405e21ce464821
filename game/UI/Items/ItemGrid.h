#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "game/Common/GridCell.h"
#include "game/Inventory/InventoryGridData.h"
#include "game/UI/Items/InventoryGridView.h"

namespace eng {
class Canvas;
class RectTransform;
}  // namespace eng

namespace game {

class Item;
class ObjPools;

// A UI rectangle of 100 x 100 cells that shows one grid data object and edits that very object:
// placing a view adds an entry to it, picking one up takes the entry out. Views come from the
// "Item" pool and go back to it when the grid is cleared. The rectangle's pivot must be its
// top-left corner; cell x counts columns from the left, y rows from the top.
//
// After every operation each entry of the data has exactly one view standing in its footprint's
// cells, and no cell shows a view whose entry is not in the data (a view the pool could not give
// leaves its entry without one, and its cells count as taken).
class ItemGrid : public InventoryGridView {
 public:
  static constexpr std::string_view ItemPoolTag = "Item";
  static constexpr float tileSizeWidth = 100.f;
  static constexpr float tileSizeHeight = 100.f;

  // ---- settings: the size until data is adopted, and the type filter
  int32_t gridSizeWidth = 10;
  int32_t gridSizeHeight = 10;
  bool UseItemTypeFilter = false;
  ItemType AllowedItemType = ItemType::Consumable;
  // Where the grid's item views come from and go back to; handed over by the root.
  eng::Ref<ObjPools> pools;

  // The grid data shown and edited; the grid's own until BuildFromData adopts another.
  std::shared_ptr<InventoryGridData> gridData;

  void Awake() override;
  void Update() override;

  int GridWidth() const;
  int GridHeight() const;

  // Places the view with the top-left of its footprint at the cell, taking out the views that
  // the footprint covers wholly (appended to overlapItems); refused when the filter, the bounds
  // or a partly covered item forbid it.
  virtual bool PlaceItem(Item* item, int posX, int posY, std::vector<Item*>& overlapItems);
  // The rules of the checked placement, changing nothing: true with the views that would be
  // displaced appended, false (list unchanged) when the placement would be refused.
  virtual bool CanPlace(const Item& item, int posX, int posY, std::vector<Item*>& displaced) const;
  // Plain placement: the filter is the only rule checked here; the footprint must lie inside
  // and cover only free cells, else the data refuses it and false is returned.
  bool PlaceItem(Item* item, int posX, int posY);
  // Takes the view covering the cell out of the grid and its entry out of the data.
  virtual Item* PickUpItem(int x, int y);
  // Every view met in the area must lie wholly inside it; those are appended to the list.
  bool OverlapItemsInArea(int posX, int posY, int width, int height,
                          std::vector<Item*>& overlapItems) const;
  // The cell under a screen position (pixels, y up); truncated toward zero.
  GridCell GetTileGridPosition(eng::Vector2 mousePosition) const;
  // Local position of the view whose footprint starts at the cell (the footprint's centre).
  eng::Vector2 CalculatePositionOnGrid(const Item& item, int posX, int posY) const;
  // Nothing here; an equip slot puts the item on its character.
  virtual void AddEquipTOPlayer(const std::shared_ptr<ItemRuntime>& itemRuntime);
  Item* GetItem(int x, int y) const;
  bool CanAcceptItem(const Item& item) const;

  void BuildFromData(const std::shared_ptr<InventoryGridData>& data) override;
  void SetTypeFilter(bool enabled, ItemType allowedType) override;
  // Gives every view back to the pool (the highlight stays); with clearData also empties the data.
  void ClearEquipSlot(bool clearData);

  // The entry a view of this grid shows, or null.
  std::shared_ptr<InventoryItemData> EntryOf(const Item* item) const;
  // Every view currently placed in this grid, in no fixed order.
  std::vector<Item*> Views() const;
  eng::RectTransform* Rect() const;
  eng::Canvas* GetCanvas() const;

 protected:
  virtual void CleanUiReference(Item* item);
  // The checked placement, also telling which entries the displaced views had.
  bool PlaceTakingOut(Item* item, int posX, int posY, std::vector<Item*>& overlapItems,
                      std::vector<std::shared_ptr<InventoryItemData>>* takenEntries);
  // Puts a view back with the entry it had, at the entry's cell (used to undo a placement).
  bool RestoreEntry(Item* item, const std::shared_ptr<InventoryItemData>& entry);
  // Fills the view cells and the view's position for an entry already in the data.
  void MapView(Item* item, const std::shared_ptr<InventoryItemData>& entry);

 private:
  static constexpr const char* kHighlightName = "HighLightBG";

  size_t SlotIndex(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(slotWidth_) + static_cast<size_t>(x);
  }
  void ResetSlots();
  void ResizeRect();
  void WarnWhenLargerThanScreen() const;
  Item* SpawnItem();

  std::vector<eng::Ref<Item>> uiSlot_;
  int slotWidth_ = 0;
  int slotHeight_ = 0;
  std::unordered_map<const Item*, std::shared_ptr<InventoryItemData>> uiToData_;
  mutable eng::Ref<eng::RectTransform> rectTransform_;
  mutable eng::Ref<eng::Canvas> canvas_;
  bool setUp_ = false;
  bool sizeCheckPending_ = false;
};

}  // namespace game
