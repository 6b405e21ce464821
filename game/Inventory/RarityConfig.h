#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/io/Asset.h"
#include "game/Items/ItemData.h"

namespace game {

// Rarity colours for the item views.
class RarityConfig : public eng::Asset {
 public:
  struct RarityData {
    Rarity rarity = Rarity::Common;
    eng::Color color = eng::Color::White();
    std::string displayName;
  };

  std::vector<RarityData> raritySettings;

  // The first row's colour for the rarity; opaque white without one.
  eng::Color GetColor(Rarity rarity) const;

  // Colours are written "#RRGGBB" / "#RRGGBBAA" or as {"r","g","b","a"} in 0..1.
  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
