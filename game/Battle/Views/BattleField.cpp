/*
 * Draws the battle ground as a pool of tile sprites and works out the world rectangles it covers.
 * Enabling the field marks it dirty, and the next LateUpdate runs Layout once, which reuses
 * existing tiles, creates those it lacks and hides the surplus. Tiles and rectangles both take
 * their positions from the battle manager, so they agree with where units stand.
 */
#include "game/Battle/Views/BattleField.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Battle/BattleManager.h"

namespace game {

std::optional<eng::Rect> BattleField::CellsRect(const BattleManager& battle) {
  if (!battle.battleGridOrigin) return std::nullopt;
  const BattleBounds b = battle.Grid().GetSearchBounds();
  const eng::Vector2 cell = battle.settings.gridCellSize;
  // These are cell centres, so half a cell is added on each side: centres at x 0 and 4 with cells
  // 1 wide give -0.5 to 4.5. Sorting the corners and taking absolute sizes keeps the rectangle
  // upright when an axis runs backwards.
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
  // Only the part of the bars that sticks out of the cell needs room: with an offset of 0.8 and
  // cells 1 high, 1.0 - 0.5 adds 0.5; bars inside the cell add nothing.
  const float above = std::max(barsTop - std::abs(battle.settings.gridCellSize.y) / 2, 0.f);
  rect->height += above;
  return rect;
}

void BattleField::LateUpdate() {
  if (!dirty_) return;
  // Later changes to the grid or the settings show only after the field is enabled again or Layout
  // is called directly.
  dirty_ = false;
  Layout();
}

void BattleField::Layout() {
  const BattleManager* battle = BattleManager::Instance();
  size_t used = 0;
  if (battle && battle->battleGridOrigin) {
    const BattleBounds b = battle->Grid().GetSearchBounds();
    const BattleSettings& s = battle->settings;
    // The floor keeps a gap wider than the cell from giving a zero or negative size.
    const eng::Vector2 size{std::max(std::abs(s.gridCellSize.x) - tileGap, 0.01f),
                            std::max(std::abs(s.gridCellSize.y) - tileGap, 0.01f)};
    const auto starts = [&](GridCell c) {
      const auto inColumn = [&](int32_t column, int32_t row, int32_t count) {
        // Start row 1 with a team of 3 marks rows 1 to 3; a team size of 0 still marks one cell.
        return c.x == column && c.y >= row && c.y < row + std::max(count, 1);
      };
      return inColumn(s.playerStartColumn, s.playerStartRow, s.playerTeamSize) ||
             inColumn(s.enemyStartColumn, s.enemyStartRow, s.enemyTeamSize);
    };
    for (int32_t x = b.MinColumn; x <= b.MaxColumn; ++x) {
      for (int32_t y = b.MinRow; y <= b.MaxRow; ++y) {
        if (used == tiles_.size()) {
          eng::GameObject& tile = GetScene().CreateObject("Tile", GetGameObject());
          auto& renderer = tile.AddComponent<eng::SpriteRenderer>();
          renderer.SetSprite(eng::Sprite::White());
          renderer.SetDrawMode(eng::SpriteDrawMode::Sliced);
          tiles_.emplace_back(&renderer);
        }
        eng::SpriteRenderer* renderer = tiles_[used++].Get();
        if (!renderer) continue;
        const GridCell cell{x, y};
        // An earlier, smaller layout may have hidden this tile.
        renderer->GetGameObject().SetActive(true);
        renderer->SetSize(size);
        renderer->SetColor(starts(cell) ? startTileColor : tileColor);
        renderer->SetSortingOrder(sortingOrder);
        renderer->GetTransform().SetPosition(battle->GetWorldPositionForGridPosition(cell));
      }
    }
  }
  // Without a battle or grid origin nothing was used, so this hides every tile.
  for (size_t i = used; i < tiles_.size(); ++i)
    if (eng::SpriteRenderer* r = tiles_[i].Get()) r->GetGameObject().SetActive(false);
}

}  // namespace game
