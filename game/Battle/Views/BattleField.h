#pragma once

#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"

namespace eng {
class SpriteRenderer;
}

namespace game {

class BattleManager;

// The ground a battle is fought on: one tile under every cell a unit can stand on (the grid's
// search area around both teams' start columns), laid out from the battle service each time
// the field is shown. Tiles are opaque, so the software renderer fills them without blending.
class BattleField : public eng::Component {
 public:
  eng::Color tileColor{0.14f, 0.15f, 0.2f, 1};
  // Cells where a team starts, told apart from the rest of the ground.
  eng::Color startTileColor{0.17f, 0.19f, 0.25f, 1};
  // World units of ground left between neighbouring tiles.
  float tileGap = 0.08f;
  int sortingOrder = 45;

  // The world rectangle of every standable cell, null without a grid origin.
  static std::optional<eng::Rect> CellsRect(const BattleManager& battle);

  // CellsRect with room over the top row for its units' bars.
  static std::optional<eng::Rect> ShownRect(const BattleManager& battle);

  void Layout();
  int TileCount() const { return static_cast<int>(tiles_.size()); }

  void OnEnable() override { dirty_ = true; }
  void LateUpdate() override;

 private:
  bool dirty_ = true;
  std::vector<eng::Ref<eng::SpriteRenderer>> tiles_;
};

}  // namespace game
