/*
 * Keeps the item definitions in authored order and answers id lookups and random draws. Loading
 * takes two steps: Read stores only the ids, then Resolve turns them into definitions and passes
 * them to SetItems, which refills the list and the id index together. FindItemById goes through
 * that index, while the static functions walk whichever list the caller hands them, so they serve
 * a fallback list as well.
 */
#include "game/Inventory/ItemDatabaseSO.h"

#include <utility>

#include "engine/core/Random.h"
#include "engine/io/AssetResolver.h"

namespace game {

void ItemDatabaseSO::SetItems(ItemList items) {
  items_.clear();
  for (auto& item : items) {
    // References that resolved to nothing are dropped here; RebuildIndex dereferences each entry,
    // so no null may get into items_.
    if (item) items_.push_back(std::move(item));
  }
  RebuildIndex();
}

void ItemDatabaseSO::RebuildIndex() {
  byId_.clear();
  // emplace keeps the first of ids that differ only in case.
  for (const auto& item : items_) byId_.emplace(item->itemID, item);
}

std::shared_ptr<ItemData> ItemDatabaseSO::FindItemById(std::string_view itemID) const {
  if (eng::Text::IsBlank(itemID)) return nullptr;
  auto it = byId_.find(std::string(itemID));
  return it == byId_.end() ? nullptr : it->second;
}

const ItemDatabaseSO::ItemList& ItemDatabaseSO::ItemSource(const ItemDatabaseSO* database,
                                                           const ItemList& fallback) {
  if (database && database->HasItems()) return database->Items();
  return fallback;
}

std::shared_ptr<ItemData> ItemDatabaseSO::FindById(const ItemList& source,
                                                   std::string_view itemID) {
  if (eng::Text::IsBlank(itemID)) return nullptr;
  for (const auto& item : source) {
    if (item && eng::Text::EqualsIgnoreCase(item->itemID, itemID)) return item;
  }
  return nullptr;
}

std::shared_ptr<ItemData> ItemDatabaseSO::GetRandomItem(const ItemList& source) {
  if (source.empty()) return nullptr;
  return source[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(source.size())))];
}

std::shared_ptr<ItemData> ItemDatabaseSO::GetRandomItem(const ItemList& source, ItemType itemType) {
  ItemList candidates;
  for (const auto& item : source) {
    if (item && item->itemType == itemType) candidates.push_back(item);
  }
  // With no match the candidate list is empty, and the overload above turns that into null.
  return GetRandomItem(candidates);
}

void ItemDatabaseSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  (void)reader;
  std::vector<std::string> ids;
  eng::JsonRead(json, "items", ids);
  // A second Read replaces the earlier references instead of adding to them; items_ stays as it
  // was until Resolve runs.
  itemRefs_.clear();
  for (auto& itemId : ids) {
    if (itemId.empty()) continue;
    eng::AssetRef<ItemData> ref;
    ref.id = std::move(itemId);
    itemRefs_.push_back(std::move(ref));
  }
}

void ItemDatabaseSO::Resolve(eng::AssetResolver& resolver) {
  ItemList resolved;
  for (auto& ref : itemRefs_) {
    resolver.Resolve(ref, "items");
    resolved.push_back(ref.get());
  }
  SetItems(std::move(resolved));
}

}  // namespace game
