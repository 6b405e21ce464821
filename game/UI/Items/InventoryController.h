#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "game/Common/GridCell.h"

namespace eng {
class Canvas;
}

namespace game {

class AffixPoolSO;
class InventoryHighlight;
class InventoryViewController;
class Item;
class ItemData;
class ItemDescPanel;
class ItemGrid;
class ItemRuntime;
class InventoryManager;
class ObjPools;

// The scene's one drag-and-drop controller for item grids. A press on an item followed by 12
// pixels of movement picks it up (the grid's own pick-up, so an equip slot takes it off at once);
// the item follows the pointer on the root canvas and can be turned with R. Releasing over a grid
// drops it there, the items it covers wholly going to the mirrored cells of its origin; any drop
// that cannot be done whole changes nothing and the item returns to where it came from. A short
// press is a tap (the detail card); two taps on one item within 0.3 s quick-move it.
//
// No gesture loses or duplicates an item: every edit goes through the grids' own placement and
// pick-up, a drop is checked whole before it starts, and a return never writes unchecked.
class InventoryController : public eng::Component {
 public:
  // ---- state read and set by the grids
  eng::Ref<ItemGrid> selectedItemGrid;

  // ---- settings
  eng::Ref<ItemDescPanel> itemDescPanel;
  // Services handed over by the root.
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<ObjPools> pools;
  float dragThreshold = 12.f;
  float doubleClickThreshold = 0.3f;
  // Development only: W inserts and Q creates random items from these lists. Off in the game.
  bool developmentKeys = false;
  std::vector<std::shared_ptr<ItemData>> items;
  std::shared_ptr<AffixPoolSO> affixPool;
  eng::Ref<eng::Canvas> canvas;

  void Start() override;
  void Update() override;

  void OnPointerDownAction(eng::Vector2 mousePos);
  void OnPointerUpAction(eng::Vector2 mousePos);
  void RotateItem();
  void CreateRandomItem();
  void InsertRandomItem();

  Item* SelectedItem() const { return selectedItem_.Get(); }
  ItemGrid* OriginalGrid() const { return originalGrid_.Get(); }
  bool IsPointerPressed() const { return pointerPressed_; }
  bool HasDraggedItem() const { return hasDraggedItem_; }
  InventoryHighlight* Highlight() const { return inventoryHighlight_.Get(); }

  // The top-left cell the held item would take (or the cell under the pointer), in the grid
  // under the pointer; (0, 0) without one.
  GridCell GetTileGridPosition() const;

 private:
  void CheckDragStart();
  void UpdateHighlight();
  void ResetHighlightMemory() { oldPosition_ = {INT32_MIN, INT32_MIN}; }
  eng::Canvas* ResolveDragCanvas();
  void FollowPointer();
  bool TryDrop(ItemGrid& target);
  void ReturnToOrigin();
  // Last resort for an item whose origin is gone or full: any free place, else storage.
  void Rehome(Item& item, ItemGrid* preferred);
  void HandleTap(ItemGrid* grid, GridCell cell);
  void ForgetTap();
  bool TryQuickMove(ItemGrid* grid, Item* item);
  InventoryViewController* FindScreenController(const ItemGrid& grid) const;
  static bool MoveBetweenGrids(ItemGrid* source, ItemGrid* target, Item* item);
  std::shared_ptr<ItemRuntime> MakeRandomRuntime() const;
  Item* MakeDevelopmentView();

  eng::Ref<Item> selectedItem_;
  std::vector<Item*> overlapItems_;
  eng::Ref<InventoryHighlight> inventoryHighlight_;
  GridCell oldPosition_{INT32_MIN, INT32_MIN};
  eng::Ref<ItemGrid> highlightGrid_;
  eng::Ref<ItemGrid> originalGrid_;
  bool hadOriginalGrid_ = false;
  GridCell originalGridPos_{};
  bool originalRotated_ = false;
  eng::Vector2 pointerDownPos_{};
  GridCell pointerDownTile_{};
  eng::Ref<ItemGrid> pointerDownGrid_;
  bool pointerPressed_ = false;
  bool hasDraggedItem_ = false;
  float lastTapTime_ = -10.f;
  std::weak_ptr<ItemRuntime> lastTappedRuntime_;
  eng::Ref<ItemGrid> lastTappedGrid_;
};

}  // namespace game
