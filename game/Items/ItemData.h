#pragma once

#include <cstdint>
#include <string>

#include "engine/io/Asset.h"

namespace game {

// Selects the warehouse page list that holds an item.
enum class ItemType : int32_t {
  Consumable = 0,
  Equipment = 1,
  Material = 2,
  QuestItem = 3,
  Miscellaneous = 4,
  BuildingMaterial = 5,
};

// Weapon..Accessory are equipment kinds (one worn per kind); Building* tag building materials.
enum class ItemSubType : int32_t {
  None = 0,
  Weapon = 1,
  Helmet = 2,
  Vest = 3,
  Bag = 4,
  Belt = 5,
  Accessory = 6,
  BuildingCommon = 7,
  BuildingMedicalRoom = 8,
  BuildingResidence = 9,
  BuildingInventory = 10,
  BuildingElectric = 11,
  Buildingxlc = 12,
  BuildingLib = 13,
};

enum class Rarity : int32_t { Common = 0, Uncommon = 1, Rare = 2, Epic = 3, Legendary = 4 };

enum class MaterialKind : int32_t { None = 0, Iron = 1, Wood = 2, Fiber = 3, Chemical = 4 };

// Declared with the item model; nothing reads it.
enum class EquipmentSlot : int32_t {
  Head = 0,
  Chest = 1,
  Legs = 2,
  Feet = 3,
  Weapon = 4,
  Shield = 5,
  Accessory = 6,
};

// One kind of item, authored once and shared by every runtime that points to it. Never written
// at run time.
class ItemData : public eng::Asset {
 public:
  std::string itemID;
  std::string itemNameKey;
  std::string descriptionKey;
  ItemType itemType = ItemType::Consumable;
  ItemSubType itemSubType = ItemSubType::None;
  Rarity rarity = Rarity::Common;
  int32_t price = 0;
  bool requiresBuildingUnlock = false;
  std::string unlockBuildingId;
  int32_t unlockBuildingLevel = 1;
  // Size in cells when not rotated.
  int32_t width = 1;
  int32_t height = 1;
  // Sprite path under data/; empty when the item has no picture.
  std::string itemIcon;
  // The icon drawn for the item: one glyph of the colour emoji font ("🪖"); empty: the views
  // choose one by kind.
  std::string icon;
  // The asset's own name: a display fallback and a sort key. Defaults to the asset id.
  std::string name;

  ~ItemData() override = default;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
