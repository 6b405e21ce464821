/*
 * Compares the grid's size with the last one drawn after the frame's updates and, on a difference,
 * rebuilds the background cells and realigns the grid. The cached size starts at -1, so the first
 * check with a grid leads to a refresh. Refresh destroys all children of the frame, so the grid
 * itself must not be one of them.
 */
#include "game/UI/Items/ItemGridFrame.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/Items/ItemGrid.h"

namespace game {

void ItemGridFrame::LateUpdate() {
  ItemGrid* g = grid.Get();
  if (g != nullptr && (g->GridWidth() != cellsWide_ || g->GridHeight() != cellsHigh_)) Refresh();
}

void ItemGridFrame::Refresh() {
  ItemGrid* g = grid.Get();
  auto* rect = GetGameObject().GetTransformAs<eng::RectTransform>();
  if (g == nullptr || rect == nullptr || !cellFactory) return;
  // Stored after the checks above, so a refresh that lacked a part is tried again on the next
  // LateUpdate.
  cellsWide_ = g->GridWidth();
  cellsHigh_ = g->GridHeight();
  const float w = static_cast<float>(cellsWide_) * ItemGrid::tileSizeWidth;
  const float h = static_cast<float>(cellsHigh_) * ItemGrid::tileSizeHeight;
  // The frame is anchored and pivoted at its top centre; the grid (pivot top-left) sits on it.
  rect->SetSizeDelta({w, h});
  if (auto* gridRect = g->Rect()) {
    const eng::Vector2 top = rect->AnchoredPosition();
    gridRect->SetAnchors(rect->AnchorMin(), rect->AnchorMax());
    gridRect->SetPivot({0, 1});
    // For a grid 10 wide, w is 1000 and its left edge goes 500 left of the frame's centre.
    gridRect->SetAnchoredPosition({top.x - w / 2, top.y});
  }
  std::vector<eng::GameObject*> old;
  for (eng::Transform* child : GetTransform().Children()) old.push_back(&child->GetGameObject());
  for (eng::GameObject* child : old) GetScene().Destroy(*child);
  for (int y = 0; y < cellsHigh_; ++y) {
    for (int x = 0; x < cellsWide_; ++x) {
      eng::Image& cell = cellFactory(GetGameObject());
      cell.SetRaycastTarget(false);
      auto* cellRect = cell.GetRectTransform();
      cellRect->SetAnchors({0, 1}, {0, 1});
      cellRect->SetPivot({0, 1});
      // With an inset of 4, the cell at (2, 1) starts at (204, -104) and is 92 wide, leaving a gap
      // of 8 to its neighbour.
      cellRect->SetAnchoredPosition(
          {static_cast<float>(x) * ItemGrid::tileSizeWidth + cellInset,
           -(static_cast<float>(y) * ItemGrid::tileSizeHeight + cellInset)});
      cellRect->SetSizeDelta(
          {ItemGrid::tileSizeWidth - 2 * cellInset, ItemGrid::tileSizeHeight - 2 * cellInset});
    }
  }
}

}  // namespace game
