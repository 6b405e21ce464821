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

// The cells a battle is fought on, drawn over its ground: lines around every cell a unit can
// stand on (the grid's search area around both teams' start columns) and a fill under each
// start cell, laid out from the battle service each time the field is shown. Every piece is
// opaque, so the software renderer fills it without blending.
class BattleField : public eng::Component {
 public:
  eng::Ref<BattleManager> battle;
  eng::Color lineColor{0.24f, 0.27f, 0.35f, 1};
  eng::Color startTileColor{0.14f, 0.15f, 0.2f, 1};
  float lineWidth = 0.06f;
  int sortingOrder = 45;

  // The world rectangle of every standable cell, null without a grid origin.
  static std::optional<eng::Rect> CellsRect(const BattleManager& battle);

  // CellsRect with room over the top row for its units' bars.
  static std::optional<eng::Rect> ShownRect(const BattleManager& battle);

  void Layout();
  int PieceCount() const { return static_cast<int>(pieces_.size()); }

  void OnEnable() override { dirty_ = true; }
  void LateUpdate() override;

 private:
  bool dirty_ = true;
  std::vector<eng::Ref<eng::SpriteRenderer>> pieces_;
};

}  // namespace game
