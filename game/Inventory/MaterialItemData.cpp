/*
 * Reads a material's contributions from JSON and adds up what one piece is worth for a given kind.
 */
#include "game/Inventory/MaterialItemData.h"

#include <limits>

namespace game {

void ReadJson(const eng::Json& json, MaterialContribution& contribution) {
  eng::JsonRead(json, "materialKind", contribution.materialKind);
  eng::JsonRead(json, "amount", contribution.amount);
}

int MaterialItemData::GetContribution(MaterialKind kind) const {
  if (kind == MaterialKind::None) return 0;
  // Summed in 64 bits so that large amounts reach the clamp below intact; amounts 3, -2 and 4 of
  // one kind give 7.
  int64_t sum = 0;
  for (const auto& c : contributions) {
    if (c.materialKind == kind && c.amount >= 0) sum += c.amount;
  }
  // Saturate rather than wrap when authored amounts are absurd.
  return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                               : static_cast<int>(sum);
}

void MaterialItemData::Read(const eng::Json& json, eng::AssetReader& reader) {
  ItemData::Read(json, reader);
  eng::JsonRead(json, "contributions", contributions);
}

}  // namespace game
