/*
 * Keeps an owned item's count at one or more and derives its footprint from the shared definition
 * and its own rotation flag, so turning one piece never alters the definition.
 */
#include "game/Items/ItemRuntime.h"

#include <algorithm>
#include <utility>

namespace game {

ItemRuntime::ItemRuntime(std::shared_ptr<ItemData> data, int count)
    : data_(std::move(data)), count_(std::max(count, 1)) {}

int32_t ItemRuntime::Width() const {
  if (!data_) return 0;
  // A 2 by 3 piece reports 3 by 2 once rotated.
  return rotated_ ? data_->height : data_->width;
}

int32_t ItemRuntime::Height() const {
  if (!data_) return 0;
  return rotated_ ? data_->width : data_->height;
}

void ItemRuntime::SetCount(int count) { count_ = std::max(count, 1); }

void ItemRuntime::SetGridPosition(int x, int y) {
  gridX_ = x;
  gridY_ = y;
}

}  // namespace game
