#pragma once

namespace game {

// Marks a screen whose items are shown for viewing only (the map's search-loot screen, the black
// market): the item card opened inside it offers no sale, collection, upgrade or use, and a
// double tap in it looks for the storage view among its children. Screens derive from it next
// to their panel base.
class ItemPreviewHost {
 public:
  virtual ~ItemPreviewHost() = default;
};

}  // namespace game
