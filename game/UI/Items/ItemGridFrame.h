#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class GameObject;
class Image;
}  // namespace eng

namespace game {

class ItemGrid;

// Presentation beside an item grid: draws one slot per cell behind the grid and keeps the grid
// centred horizontally on its own position, following the grid's size after a rebuild (a bag
// that grows). The grid itself keeps no decorative children, since clearing it pools or
// destroys them.
class ItemGridFrame : public eng::Component {
 public:
  using CellFactory = std::function<eng::Image&(eng::GameObject& parent)>;

  eng::Ref<ItemGrid> grid;
  CellFactory cellFactory;
  float cellInset = 4;

  void LateUpdate() override;
  // Matches the cells and the grid's place to its size now.
  void Refresh();

 private:
  int cellsWide_ = -1;
  int cellsHigh_ = -1;
};

}  // namespace game
