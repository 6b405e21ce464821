#pragma once

#include <cstdint>

#include "engine/io/Json.h"
#include "game/Items/ItemData.h"

namespace game {

// A material value paid for a building level, by kind. Kind None or an amount of 0 or less is
// skipped by every check, display and payment.
struct BuildingMaterialRequirement {
  MaterialKind materialKind = MaterialKind::None;
  int32_t requiredAmount = 1;

  bool IsCounted() const { return materialKind != MaterialKind::None && requiredAmount > 0; }
};

void ReadJson(const eng::Json& json, BuildingMaterialRequirement& out);

}  // namespace game
