/*
 * Records unlocked items twice, as a key set that answers queries and refuses repeats, and as a
 * list in unlock order. Each addition goes through UnlockItem, which keeps the two in step.
 */
#include "game/Buildings/BuildingUnlockService.h"

#include "engine/core/Text.h"

namespace game {

void BuildingUnlockService::Awake() {
  if (!ClaimOrDestroySelf(false)) return;
  InitializeIfNeeded();
}

void BuildingUnlockService::OnDestroy() { ReleaseIfInstance(); }

void BuildingUnlockService::InitializeIfNeeded() {
  if (initialized_) return;
  // Set before unlocking, so a handler of OnItemUnlocked that calls in again returns at once.
  initialized_ = true;
  UnlockItems(defaultUnlockedItems);
}

std::string BuildingUnlockService::GetItemKey(const ItemData* item) {
  if (!item) return {};
  return eng::Text::IsBlank(item->itemID) ? item->name : item->itemID;
}

bool BuildingUnlockService::UnlockItem(const std::shared_ptr<ItemData>& item) {
  std::string key = GetItemKey(item.get());
  if (eng::Text::IsBlank(key)) return false;
  // Two different items with the same key count as one: the second is refused and raises no event.
  if (!unlockedItemIds_.insert(std::move(key)).second) return false;
  unlockedItems_.push_back(item);
  OnItemUnlocked.Raise(item);
  return true;
}

int BuildingUnlockService::UnlockItems(const ItemList& items) {
  int added = 0;
  for (const auto& item : items) {
    if (UnlockItem(item)) ++added;
  }
  return added;
}

bool BuildingUnlockService::IsUnlocked(const std::shared_ptr<ItemData>& item) const {
  const std::string key = GetItemKey(item.get());
  return !eng::Text::IsBlank(key) && unlockedItemIds_.count(key) > 0;
}

// OnItemUnlocked is raised again for the defaults, since their keys were just cleared.
void BuildingUnlockService::ResetToDefaults() {
  unlockedItemIds_.clear();
  unlockedItems_.clear();
  initialized_ = true;
  UnlockItems(defaultUnlockedItems);
}

}  // namespace game
