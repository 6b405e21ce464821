#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "game/Items/ItemData.h"

namespace game {

// The set of items unlocked by default and by the building levels reached. Never saved: the
// building manager rebuilds it from the levels after every load. An item's key is its itemID, or
// its asset name when the id is blank; keys compare exactly.
class BuildingUnlockService : public eng::Component, public eng::Singleton<BuildingUnlockService> {
 public:
  using ItemList = std::vector<std::shared_ptr<ItemData>>;

  // Scene setting: items unlocked from the start.
  ItemList defaultUnlockedItems;

  // Once per newly unlocked item.
  eng::Event<const std::shared_ptr<ItemData>&> OnItemUnlocked;

  void Awake() override;
  void OnDestroy() override;

  void InitializeIfNeeded();
  // True when the item's key was newly added.
  bool UnlockItem(const std::shared_ptr<ItemData>& item);
  // The number of newly unlocked items.
  int UnlockItems(const ItemList& items);
  bool IsUnlocked(const std::shared_ptr<ItemData>& item) const;
  const ItemList& GetUnlockedItems() const { return unlockedItems_; }
  // Empties the set, marks it initialised and unlocks the defaults again.
  void ResetToDefaults();

  static std::string GetItemKey(const ItemData* item);

 private:
  std::unordered_set<std::string> unlockedItemIds_;
  ItemList unlockedItems_;
  bool initialized_ = false;
};

}  // namespace game
