/*
 * Draws the battle grid as sprite pieces that are kept and reused between layouts. Enabling only
 * raises a flag, and the next LateUpdate runs one layout. The layout gets the outer rectangle from
 * CellsRect, puts fills under the start cells, lays the grid lines over them and hides the pieces
 * it did not need. Without a battle or a grid origin there is no rectangle, so every piece ends up
 * hidden.
 */
#include "game/UI/Battle/BattleField.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/draw/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Battle/BattleManager.h"

namespace game {

std::optional<eng::Rect> BattleField::CellsRect(const BattleManager& battle) {
  if (!battle.battleGridOrigin) return std::nullopt;
  const BattleBounds b = battle.Grid().GetSearchBounds();
  const eng::Vector2 cell = battle.settings.gridCellSize;
  // Two opposite cell centres span the grid. Which one is lower or further left depends on the
  // grid's direction, hence the min and max below. Half a cell on each side moves from centres to
  // outer edges: centres at 0 and 4 with a cell width of 1 give -0.5 to 4.5.
  const eng::Vector3 corners[2] = {battle.GetWorldPositionForGridPosition({b.MinColumn, b.MinRow}),
                                   battle.GetWorldPositionForGridPosition({b.MaxColumn, b.MaxRow})};
  const float x0 = std::min(corners[0].x, corners[1].x) - std::abs(cell.x) / 2;
  const float x1 = std::max(corners[0].x, corners[1].x) + std::abs(cell.x) / 2;
  const float y0 = std::min(corners[0].y, corners[1].y) - std::abs(cell.y) / 2;
  const float y1 = std::max(corners[0].y, corners[1].y) + std::abs(cell.y) / 2;
  return eng::Rect::MinMaxRect(x0, y0, x1, y1);
}

std::optional<eng::Rect> BattleField::ShownRect(const BattleManager& battle) {
  std::optional<eng::Rect> rect = CellsRect(battle);
  if (!rect) return rect;
  // A unit's bars stand this far above its centre; the built-in bar is 0.28 units tall.
  constexpr float kBarHalfHeight = 0.14f;
  const float barsTop = battle.settings.characterHudOffset.y + kBarHalfHeight + 0.06f;
  // Only the part of the bars above the top cell's upper edge needs room. An offset of 0.8 gives a
  // barsTop of 1.0, and with cells 1 high that adds 0.5; bars that fit inside the cell add
  // nothing.
  const float above = std::max(barsTop - std::abs(battle.settings.gridCellSize.y) / 2, 0.f);
  rect->height += above;
  return rect;
}

void BattleField::LateUpdate() {
  if (!dirty_) return;
  dirty_ = false;
  Layout();
}

void BattleField::Layout() {
  const BattleManager* battle = this->battle.Get();
  const std::optional<eng::Rect> area = battle ? CellsRect(*battle) : std::nullopt;
  size_t used = 0;
  const auto place = [&](eng::Vector3 centre, eng::Vector2 size, eng::Color colour, int order) {
    // Pieces are taken in order and a new one is made only when the list runs out, so repeated
    // layouts do not pile up objects.
    if (used == pieces_.size()) {
      eng::GameObject& piece = GetScene().CreateObject("Tile", GetGameObject());
      auto& renderer = piece.AddComponent<eng::SpriteRenderer>();
      renderer.SetSprite(eng::Sprite::White());
      renderer.SetDrawMode(eng::SpriteDrawMode::Sliced);
      pieces_.emplace_back(&renderer);
    }
    eng::SpriteRenderer* renderer = pieces_[used++].Get();
    if (!renderer) return;
    renderer->GetGameObject().SetActive(true);
    renderer->SetSize(size);
    renderer->SetColor(colour);
    renderer->SetSortingOrder(order);
    renderer->GetTransform().SetPosition(centre);
  };
  if (area) {
    const BattleBounds b = battle->Grid().GetSearchBounds();
    const BattleSettings& s = battle->settings;
    const eng::Vector2 cell{std::abs(s.gridCellSize.x), std::abs(s.gridCellSize.y)};
    const float z = battle->GetWorldPositionForGridPosition({b.MinColumn, b.MinRow}).z;
    // The start cells filled; every other cell is the ground inside the lines.
    const auto fill = [&](int32_t column, int32_t row, int32_t count) {
      // A start row of 1 and a team size of 3 fill rows 1, 2 and 3. A size of zero or less still
      // marks one cell, and rows outside the search bounds are skipped. Each fill is one line
      // width smaller than its cell, but never below 0.01.
      for (int32_t i = 0; i < std::max(count, 1); ++i)
        if (b.Contains({column, row + i}))
          place(battle->GetWorldPositionForGridPosition({column, row + i}),
                {std::max(cell.x - lineWidth, 0.01f), std::max(cell.y - lineWidth, 0.01f)},
                startTileColor, sortingOrder);
    };
    fill(s.playerStartColumn, s.playerStartRow, s.playerTeamSize);
    fill(s.enemyStartColumn, s.enemyStartRow, s.enemyTeamSize);
    // Thin lines, not filled tiles: the field costs the software renderer a few rows of pixels.
    const eng::Vector2 centre = area->Center();
    // A run of cells needs one line more than it has cells: columns 0 to 4 take six lines. Each
    // line is longer than the area by one line width, so the outer corners close.
    for (int32_t i = 0; i <= b.MaxColumn - b.MinColumn + 1; ++i)
      place({area->xMin() + cell.x * static_cast<float>(i), centre.y, z},
            {lineWidth, area->height + lineWidth}, lineColor, sortingOrder + 1);
    for (int32_t i = 0; i <= b.MaxRow - b.MinRow + 1; ++i)
      place({centre.x, area->yMin() + cell.y * static_cast<float>(i), z},
            {area->width + lineWidth, lineWidth}, lineColor, sortingOrder + 1);
  }
  // Pieces left from a larger earlier layout are hidden, not destroyed, and place switches them on
  // again when needed.
  for (size_t i = used; i < pieces_.size(); ++i)
    if (eng::SpriteRenderer* r = pieces_[i].Get()) r->GetGameObject().SetActive(false);
}

}  // namespace game
