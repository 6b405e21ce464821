/*
 * Sizes, places and shows a single rectangle over a grid. The setters do nothing while highlighter
 * is unset, so a scene without one still runs. Positions are local to the grid, so SetParent has
 * to name the same grid that SetPosition is given.
 */
#include "game/UI/Items/InventoryHighlight.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/Items/Item.h"
#include "game/UI/Items/ItemGrid.h"

namespace game {

void InventoryHighlight::Show(bool show) {
  if (highlighter) highlighter->GetGameObject().SetActive(show);
}

bool InventoryHighlight::IsShown() const {
  return highlighter && highlighter->GetGameObject().ActiveSelf();
}

void InventoryHighlight::SetSize(const Item& item) {
  if (!highlighter) return;
  highlighter->SetSizeDelta({static_cast<float>(item.WIDTH()) * ItemGrid::tileSizeWidth,
                             static_cast<float>(item.HEIGHT()) * ItemGrid::tileSizeHeight});
}

void InventoryHighlight::SetParent(ItemGrid& grid) {
  if (!highlighter) return;
  highlighter->SetParent(&grid.GetTransform(), false);
  highlighter->SetAsLastSibling();
}

void InventoryHighlight::SetPosition(const ItemGrid& grid, const Item& item) {
  // Suits an item lying in the grid; a held item needs the other overload, because its stored cell
  // is not where it would land.
  SetPosition(grid, item, item.onGridPositionX, item.onGridPositionY);
}

void InventoryHighlight::SetPosition(const ItemGrid& grid, const Item& item, int posX, int posY) {
  if (!highlighter) return;
  const eng::Vector2 p = grid.CalculatePositionOnGrid(item, posX, posY);
  highlighter->SetLocalPosition({p.x, p.y, 0});
}

}  // namespace game
