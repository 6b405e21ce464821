#pragma once

#include <cstdint>
#include <memory>

#include "game/Items/ItemData.h"

namespace game {

// One owned item: its definition, a piece count (at least 1), a rotation and the cell where it
// last lay. Shared by grid entries, equipment lists and views; compared by identity.
class ItemRuntime {
 public:
  ItemRuntime(std::shared_ptr<ItemData> data, int count);
  virtual ~ItemRuntime() = default;
  ItemRuntime(const ItemRuntime&) = delete;
  ItemRuntime& operator=(const ItemRuntime&) = delete;

  const std::shared_ptr<ItemData>& Data() const { return data_; }
  int32_t Count() const { return count_; }
  bool Rotated() const { return rotated_; }
  int32_t GridX() const { return gridX_; }
  int32_t GridY() const { return gridY_; }

  // Footprint for the current rotation; 0 without a definition.
  int32_t Width() const;
  int32_t Height() const;

  void SetCount(int count);
  void Rotate() { rotated_ = !rotated_; }
  void SetRotated(bool rotated) { rotated_ = rotated; }
  void SetGridPosition(int x, int y);

 private:
  std::shared_ptr<ItemData> data_;
  int32_t count_ = 1;
  bool rotated_ = false;
  int32_t gridX_ = 0;
  int32_t gridY_ = 0;
};

}  // namespace game
