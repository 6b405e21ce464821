#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Text.h"
#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "game/Items/ItemData.h"

namespace game {

// The list of every item definition, in authored order.
class ItemDatabaseSO : public eng::Asset {
 public:
  using ItemList = std::vector<std::shared_ptr<ItemData>>;

  const ItemList& Items() const { return items_; }
  bool HasItems() const { return !items_.empty(); }
  // Replaces the list (tests and code-built databases); null entries are dropped.
  void SetItems(ItemList items);

  // First definition whose itemID equals the id ignoring case; the id is not trimmed.
  std::shared_ptr<ItemData> FindItemById(std::string_view itemID) const;

  // The list that lookups go through: the database's when it has entries, else the fallback.
  static const ItemList& ItemSource(const ItemDatabaseSO* database, const ItemList& fallback);
  // Walks a source in order, skipping null entries; null for a blank id or no match.
  static std::shared_ptr<ItemData> FindById(const ItemList& source, std::string_view itemID);
  // Uniform draw from the source; null when it is empty.
  static std::shared_ptr<ItemData> GetRandomItem(const ItemList& source);
  // Uniform draw among the source's non-null definitions of the type; null when there is none.
  static std::shared_ptr<ItemData> GetRandomItem(const ItemList& source, ItemType itemType);

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;

 private:
  void RebuildIndex();

  std::vector<eng::AssetRef<ItemData>> itemRefs_;
  ItemList items_;
  // First definition per id, ignoring case.
  eng::IdMap<std::shared_ptr<ItemData>> byId_;
};

}  // namespace game
