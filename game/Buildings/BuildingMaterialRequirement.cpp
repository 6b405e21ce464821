/*
 * Reads the kind and amount of one material requirement from JSON keys named like the fields.
 */
#include "game/Buildings/BuildingMaterialRequirement.h"

namespace game {

void ReadJson(const eng::Json& json, BuildingMaterialRequirement& out) {
  eng::JsonRead(json, "materialKind", out.materialKind);
  eng::JsonRead(json, "requiredAmount", out.requiredAmount);
}

}  // namespace game
