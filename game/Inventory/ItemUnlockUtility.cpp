/*
 * Checks an item's building gate against a level supplied by the caller.
 */
#include "game/Inventory/ItemUnlockUtility.h"

#include <algorithm>

#include "engine/core/Text.h"

namespace game {

bool ItemUnlockUtility::IsUnlocked(const ItemData* item, const BuildingLevelLookup& currentLevel) {
  if (!item) return false;
  if (!item->requiresBuildingUnlock || eng::Text::IsBlank(item->unlockBuildingId)) return true;
  // Calling an empty std::function throws, so a gated item stays locked here.
  if (!currentLevel) return false;
  return currentLevel(item->unlockBuildingId) >= std::max(item->unlockBuildingLevel, 1);
}

}  // namespace game
