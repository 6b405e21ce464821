#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class RectTransform;
}

namespace game {

class Item;
class ItemGrid;

// The rectangle that marks the item under the pointer, or the cells where the held item would
// land. Its object is named "HighLightBG" so that clearing a grid keeps it; it is never turned
// and never a pointer target.
class InventoryHighlight : public eng::Component {
 public:
  static constexpr const char* kObjectName = "HighLightBG";

  eng::Ref<eng::RectTransform> highlighter;

  void Show(bool show);
  bool IsShown() const;
  // Size of the item's current footprint.
  void SetSize(const Item& item);
  // Moves the highlight under the grid, drawn above its items.
  void SetParent(ItemGrid& grid);
  void SetPosition(const ItemGrid& grid, const Item& item);
  void SetPosition(const ItemGrid& grid, const Item& item, int posX, int posY);
};

}  // namespace game
