/*
 * Keeps a cell table (which view covers a cell) and a map from view to data entry in step with the
 * shared grid data. A checked placement runs CanPlace, takes the displaced entries out of the
 * data, then calls the plain placement, which adds the new entry and lets MapView fill both
 * records. Picking up undoes those same records. BuildFromData adopts another data object, clears
 * the old views and spawns pooled ones for its entries. The cell table is sized from gridSizeWidth
 * and gridSizeHeight, so these must match the data before views are mapped; MapView skips cells
 * outside the table.
 */
#include "game/UI/Items/ItemGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/Pools/ObjPools.h"
#include "game/UI/Items/Item.h"

namespace game {

namespace {

// Truncation toward zero that never overflows.
int TruncateToCell(float value) {
  // NaN and infinities become 0, since converting them to int is undefined behaviour.
  if (!std::isfinite(value)) return 0;
  // One billion fits in a 32-bit int and is exact as a float, so the clamped value converts
  // without overflow. 3.7 gives 3, and -0.7 gives 0 rather than -1.
  constexpr float kLimit = 1.0e9f;
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

}  // namespace

// Data assigned beforehand is kept. Data and slots are prepared before the checks, so a grid
// disabled for lacking a rectangle or canvas still has both.
void ItemGrid::Awake() {
  if (!gridData) {
    gridData = std::make_shared<InventoryGridData>(gridSizeWidth, gridSizeHeight);
  }
  ResetSlots();
  setUp_ = true;
  if (Rect() == nullptr) {
    eng::Log::Error("ItemGrid must sit on a UI object with a UI rectangle: " + Name());
    SetEnabled(false);
    return;
  }
  if (GetCanvas() == nullptr) {
    eng::Log::Error("ItemGrid requires a Canvas in parent hierarchy or scene: " + Name());
    SetEnabled(false);
    return;
  }
  ResizeRect();
}

// Looked up on first use and then cached, so callers may ask before Awake has run. The result can
// be null.
eng::RectTransform* ItemGrid::Rect() const {
  if (!rectTransform_) rectTransform_ = GetGameObject().GetTransformAs<eng::RectTransform>();
  return rectTransform_.Get();
}

eng::Canvas* ItemGrid::GetCanvas() const {
  if (!canvas_) {
    canvas_ = GetGameObject().GetComponentInParent<eng::Canvas>(true);
  }
  return canvas_.Get();
}

// The data's size wins over the configured one as soon as data exists; the layout and the screen
// size check go by this.
int ItemGrid::GridWidth() const { return gridData ? gridData->Width() : gridSizeWidth; }
int ItemGrid::GridHeight() const { return gridData ? gridData->Height() : gridSizeHeight; }

void ItemGrid::ResetSlots() {
  // A negative setting must become 0 before the cast to size_t, where it would turn into a huge
  // allocation.
  slotWidth_ = std::max(0, gridSizeWidth);
  slotHeight_ = std::max(0, gridSizeHeight);
  uiSlot_.assign(static_cast<size_t>(slotWidth_) * static_cast<size_t>(slotHeight_), nullptr);
  // The map goes together with the cells, because an entry left here would name a view that no
  // longer stands in a cell.
  uiToData_.clear();
}

void ItemGrid::ResizeRect() {
  if (eng::RectTransform* rect = Rect()) {
    rect->SetSizeDelta({static_cast<float>(GridWidth()) * tileSizeWidth,
                        static_cast<float>(GridHeight()) * tileSizeHeight});
  }
}

bool ItemGrid::CanAcceptItem(const Item& item) const {
  if (!UseItemTypeFilter) return true;
  // With the filter on, an item without data is refused, as it has no type to compare.
  const std::shared_ptr<ItemData> data = item.itemData();
  return data && data->itemType == AllowedItemType;
}

Item* ItemGrid::GetItem(int x, int y) const {
  // Checked against the slot table's own size, not the data's, so before the first ResetSlots (0 x
  // 0) the answer is null.
  if (x < 0 || y < 0 || x >= slotWidth_ || y >= slotHeight_) return nullptr;
  return uiSlot_[SlotIndex(x, y)].Get();
}

std::shared_ptr<InventoryItemData> ItemGrid::EntryOf(const Item* item) const {
  // The pointer serves just as a key and is not dereferenced, so null or a view from another grid
  // simply gives null.
  auto it = uiToData_.find(item);
  return it == uiToData_.end() ? nullptr : it->second;
}

std::vector<Item*> ItemGrid::Views() const {
  std::vector<Item*> out;
  out.reserve(uiToData_.size());
  for (const auto& [view, entry] : uiToData_) {
    (void)entry;
    // The map is keyed by const pointers so that EntryOf can take one; MapView stored these views
    // from non-const pointers, so casting back is valid.
    out.push_back(const_cast<Item*>(view));
  }
  return out;
}

bool ItemGrid::OverlapItemsInArea(int posX, int posY, int width, int height,
                                  std::vector<Item*>& overlapItems) const {
  // Views found before a refusal stay in the list, so a caller that needs it unchanged must cut it
  // back, as CanPlace does. Example: a 2 x 2 view at (0, 0) meets a 2 x 2 area at (1, 0) in column
  // 1; its left edge 0 is less than 1, so the result is false.
  for (int x = posX; x < posX + width; ++x) {
    for (int y = posY; y < posY + height; ++y) {
      Item* view = GetItem(x, y);
      if (view == nullptr) continue;
      // A view covers several cells; one already listed needs no second check and must not be
      // appended twice.
      if (std::find(overlapItems.begin(), overlapItems.end(), view) != overlapItems.end()) continue;
      if (view->onGridPositionX < posX || view->onGridPositionY < posY ||
          view->onGridPositionX + view->WIDTH() > posX + width ||
          view->onGridPositionY + view->HEIGHT() > posY + height) {
        return false;
      }
      overlapItems.push_back(view);
    }
  }
  return true;
}

bool ItemGrid::PlaceItem(Item* item, int posX, int posY, std::vector<Item*>& overlapItems) {
  return PlaceTakingOut(item, posX, posY, overlapItems, nullptr);
}

bool ItemGrid::CanPlace(const Item& item, int posX, int posY, std::vector<Item*>& displaced) const {
  if (!gridData || !CanAcceptItem(item)) return false;
  const int w = item.WIDTH();
  const int h = item.HEIGHT();
  if (w <= 0 || h <= 0) return false;
  // The last covered cell must be inside: in a grid 10 wide, a view 2 wide fits at column 8 (8 + 2
  // - 1 = 9) but not at column 9 (10 >= 10).
  if (posX < 0 || posY < 0 || posX + w - 1 >= gridData->Width() ||
      posY + h - 1 >= gridData->Height()) {
    return false;
  }
  // Marks where this call's additions begin. A refusal cuts the list back to here, keeping what
  // the caller had in it.
  const size_t before = displaced.size();
  if (!OverlapItemsInArea(posX, posY, w, h, displaced)) {
    displaced.resize(before);
    return false;
  }
  // The data must agree: a cell may only be taken by an entry that is being displaced (an entry
  // whose view the pool could not give would otherwise be written over).
  for (int x = posX; x < posX + w; ++x) {
    for (int y = posY; y < posY + h; ++y) {
      const auto& taken = gridData->ItemSlot(x, y);
      if (!taken) continue;
      bool isDisplaced = false;
      // The search starts at `before`, so a view the caller had listed earlier does not count as
      // displaced here.
      for (size_t i = before; i < displaced.size() && !isDisplaced; ++i) {
        isDisplaced = EntryOf(displaced[i]) == taken;
      }
      if (!isDisplaced) {
        displaced.resize(before);
        return false;
      }
    }
  }
  return true;
}

bool ItemGrid::PlaceTakingOut(Item* item, int posX, int posY, std::vector<Item*>& overlapItems,
                              std::vector<std::shared_ptr<InventoryItemData>>* takenEntries) {
  if (item == nullptr) return false;
  const size_t before = overlapItems.size();
  if (!CanPlace(*item, posX, posY, overlapItems)) return false;
  // Runs parallel to the views added to overlapItems: taken[i - before] belongs to
  // overlapItems[i].
  std::vector<std::shared_ptr<InventoryItemData>> taken;
  for (size_t i = before; i < overlapItems.size(); ++i) {
    Item* displaced = overlapItems[i];
    auto it = uiToData_.find(displaced);
    if (it != uiToData_.end()) {
      // The displaced entries must leave the data before the new one is added, or AddItemData
      // would find their cells occupied.
      gridData->RemoveItemData(it->second);
      taken.push_back(it->second);
      uiToData_.erase(it);
    } else {
      // Keeps the two lists aligned when a view has no entry.
      taken.push_back(nullptr);
    }
    CleanUiReference(displaced);
  }
  if (takenEntries != nullptr)
    takenEntries->insert(takenEntries->end(), taken.begin(), taken.end());
  // The three-argument overload, which adds the entry without looking for overlaps.
  if (PlaceItem(item, posX, posY)) return true;
  // Cannot happen after the checks above; put the displaced views back rather than lose them.
  for (size_t i = before; i < overlapItems.size(); ++i) {
    if (const auto& entry = taken[i - before]) RestoreEntry(overlapItems[i], entry);
  }
  overlapItems.resize(before);
  return false;
}

bool ItemGrid::PlaceItem(Item* item, int posX, int posY) {
  if (item == nullptr || !CanAcceptItem(*item)) return false;
  // The view becomes a child of the grid before MapView runs, since that sets a position local to
  // the parent.
  item->GetTransform().SetParent(&GetTransform(), false);
  item->GetTransform().SetLocalScale({1, 1, 1});
  const std::shared_ptr<ItemRuntime>& runtime = item->Runtime();
  if (!runtime || !runtime->Data() || !gridData) return false;
  if (!setUp_) ResetSlots();
  runtime->SetGridPosition(posX, posY);
  auto entry = std::make_shared<InventoryItemData>();
  entry->itemRuntime = runtime;
  entry->count = 1;
  entry->rotated = runtime->Rotated();
  entry->x = posX;
  entry->y = posY;
  // The data has the last word on bounds and free cells. Cells and map are filled after it agrees,
  // so a refusal leaves both untouched.
  if (!gridData->AddItemData(entry, posX, posY)) return false;
  MapView(item, entry);
  return true;
}

// The entry must already be in the data, and the view must be a child of this grid with its final
// rotation, because its width and height decide which cells are filled.
void ItemGrid::MapView(Item* item, const std::shared_ptr<InventoryItemData>& entry) {
  uiToData_[item] = entry;
  const int w = item->WIDTH();
  const int h = item->HEIGHT();
  for (int x = entry->x; x < entry->x + w; ++x) {
    for (int y = entry->y; y < entry->y + h; ++y) {
      if (x >= 0 && y >= 0 && x < slotWidth_ && y < slotHeight_) uiSlot_[SlotIndex(x, y)] = item;
    }
  }
  item->onGridPositionX = entry->x;
  item->onGridPositionY = entry->y;
  const eng::Vector2 position = CalculatePositionOnGrid(*item, entry->x, entry->y);
  item->GetTransform().SetLocalPosition({position.x, position.y, 0});
}

bool ItemGrid::RestoreEntry(Item* item, const std::shared_ptr<InventoryItemData>& entry) {
  if (item == nullptr || !entry || !gridData) return false;
  // Uses the coordinates stored in the entry, which removal by this class does not alter, so the
  // view returns to where it stood.
  if (!gridData->AddItemData(entry, entry->x, entry->y)) return false;
  item->GetTransform().SetParent(&GetTransform(), false);
  MapView(item, entry);
  return true;
}

Item* ItemGrid::PickUpItem(int x, int y) {
  if (!gridData || !gridData->IsPositionValid(x, y)) return nullptr;
  Item* view = GetItem(x, y);
  if (view == nullptr) return nullptr;
  // The view remains a child of the grid until the caller moves it, and ClearEquipSlot collects
  // children whether or not they are mapped.
  CleanUiReference(view);
  auto it = uiToData_.find(view);
  if (it != uiToData_.end()) {
    gridData->RemoveItemData(it->second);
    uiToData_.erase(it);
  }
  return view;
}

void ItemGrid::CleanUiReference(Item* item) {
  // Scans the whole table instead of the view's footprint, so it still works if the view's size or
  // position fields have changed since it was placed.
  for (auto& slot : uiSlot_) {
    if (slot.Get() == item) slot = nullptr;
  }
}

GridCell ItemGrid::GetTileGridPosition(eng::Vector2 mousePosition) const {
  eng::RectTransform* rect = Rect();
  eng::Canvas* canvas = GetCanvas();
  // This fallback looks the same as a real hit on the first cell.
  if (rect == nullptr || canvas == nullptr) return {0, 0};
  // The screen position of the rectangle's pivot, which is the grid's top-left corner and the
  // origin for both offsets.
  const eng::Vector2 pivot = rect->ScreenMatrix().Apply({0, 0});
  float scale = canvas->RootCanvas().ScaleFactor();
  // Written as a negated comparison so that NaN is caught along with zero and negative scales
  // before the division.
  if (!(scale > 0)) scale = 1;
  // At scale 2, a pointer 350 pixels right of the corner gives 350 / 100 / 2 = 1.75, column 1. The
  // y difference is reversed because rows count downward. The result is not limited to the grid:
  // it can be negative or past the last cell.
  return {TruncateToCell((mousePosition.x - pivot.x) / tileSizeWidth / scale),
          TruncateToCell((pivot.y - mousePosition.y) / tileSizeHeight / scale)};
}

eng::Vector2 ItemGrid::CalculatePositionOnGrid(const Item& item, int posX, int posY) const {
  // 50 is half a tile. A view 2 wide and 1 high at (3, 1) lands at x = 300 + 100 = 400 and y =
  // -(100 + 50) = -150.
  return {static_cast<float>(posX) * tileSizeWidth + static_cast<float>(item.WIDTH()) * 50.f,
          -(static_cast<float>(posY) * tileSizeHeight + static_cast<float>(item.HEIGHT()) * 50.f)};
}

void ItemGrid::AddEquipTOPlayer(const std::shared_ptr<ItemRuntime>& itemRuntime) {
  (void)itemRuntime;
}

Item* ItemGrid::SpawnItem() {
  ObjPools* pools = this->pools.Get();
  if (pools == nullptr) {
    eng::Log::Warning("[ItemGrid] No item pool handed over, cannot spawn Item.");
    return nullptr;
  }
  eng::GameObject* object = pools->GetPooledObject(ItemPoolTag);
  if (object == nullptr) {
    eng::Log::Warning("[ItemGrid] Failed to get pooled Item object. Ensure ObjPools has tag=Item.");
    return nullptr;
  }
  Item* view = object->GetComponent<Item>();
  if (view == nullptr) {
    // An unusable object is handed back, so that the failed spawn does not keep it out of the
    // pool.
    pools->ReturnToPool(ItemPoolTag, object);
    eng::Log::Warning("[ItemGrid] Pooled object under tag=Item is missing Item component.");
    return nullptr;
  }
  object->SetActive(true);
  object->GetTransform().SetLocalScale({1, 1, 1});
  return view;
}

void ItemGrid::BuildFromData(const std::shared_ptr<InventoryGridData>& data) {
  if (!data) return;
  gridData = data;
  // The size must be copied before ClearEquipSlot, which rebuilds the cell table from these two
  // fields.
  gridSizeWidth = data->Width();
  gridSizeHeight = data->Height();
  // The new data is already adopted at this point, so passing true would empty the very entries
  // about to be shown.
  ClearEquipSlot(false);
  // Judged on the next frame it is shown, when the canvas has its size for the screen: while
  // the scene is built the canvas may not have woken or met its scaler yet.
  sizeCheckPending_ = true;
  for (const auto& entry : data->Items()) {
    if (!entry || !entry->itemRuntime) continue;
    Item* view = SpawnItem();
    if (view == nullptr) continue;
    view->GetTransform().SetParent(&GetTransform(), false);
    view->GetTransform().SetLocalScale({1, 1, 1});
    // Rotation goes from the entry to the runtime before the view is bound, and MapView reads the
    // view's size after that.
    entry->itemRuntime->SetRotated(entry->rotated);
    view->Bind(entry->itemRuntime);
    MapView(view, entry);
  }
}

void ItemGrid::Update() {
  if (!sizeCheckPending_) return;
  sizeCheckPending_ = false;
  WarnWhenLargerThanScreen();
}

void ItemGrid::WarnWhenLargerThanScreen() const {
  eng::Canvas* canvas = GetCanvas();
  eng::RectTransform* canvasRect =
      canvas != nullptr ? canvas->RootCanvas().GetRectTransform() : nullptr;
  if (canvasRect == nullptr) return;
  // The screen's layout is the canvas's child that holds the grid (a layer may be narrower than
  // the canvas on a wide screen).
  const eng::Transform* layout = &GetTransform();
  while (layout->Parent() != nullptr && layout->Parent() != canvasRect) layout = layout->Parent();
  const eng::RectTransform* layoutRect = eng::RectTransform::Of(layout);
  const eng::Rect screen = layoutRect != nullptr && layout->Parent() == canvasRect
                               ? layoutRect->GetRect()
                               : canvasRect->GetRect();
  const float w = static_cast<float>(GridWidth()) * tileSizeWidth;
  const float h = static_cast<float>(GridHeight()) * tileSizeHeight;
  if (w > screen.width || h > screen.height) {
    // Still shown and usable; the cells beyond the screen cannot be reached by a finger.
    eng::Log::Warning("[ItemGrid] " + Name() +
                      " is larger than the screen: " + std::to_string(GridWidth()) + " x " +
                      std::to_string(GridHeight()) + " cells.");
  }
}

// Applies to later placements; views already in the grid are not checked again.
void ItemGrid::SetTypeFilter(bool enabled, ItemType allowedType) {
  UseItemTypeFilter = enabled;
  AllowedItemType = allowedType;
}

void ItemGrid::ClearEquipSlot(bool clearData) {
  // The children are gathered first, because pooling or destroying them may change the list being
  // walked.
  std::vector<eng::GameObject*> children;
  for (eng::Transform* child : GetTransform().Children()) {
    eng::GameObject& object = child->GetGameObject();
    // A child already marked for destruction must not go back to the pool, from where it could be
    // handed out again.
    if (object.Name() == kHighlightName || object.IsMarkedForDestroy()) continue;
    children.push_back(&object);
  }
  ObjPools* pools = this->pools.Get();
  for (eng::GameObject* child : children) {
    if (child->GetComponent<Item>() != nullptr && pools != nullptr) {
      pools->ReturnToPool(ItemPoolTag, child);
    } else {
      GetScene().Destroy(*child);
    }
  }
  ResetSlots();
  setUp_ = true;
  if (clearData && gridData) {
    // The entries are taken into a local list before the loop, since removing them edits the data
    // being emptied.
    for (auto entries = gridData->Items(); const auto& entry : entries) {
      gridData->RemoveItemData(entry);
    }
  }
  ResizeRect();
}

}  // namespace game
