#pragma once

#include <cstdint>
#include <vector>

#include "engine/io/Json.h"
#include "game/Items/ItemData.h"

namespace game {

// How much of one raw material kind one piece is worth.
struct MaterialContribution {
  MaterialKind materialKind = MaterialKind::None;
  int32_t amount = 1;
};

void ReadJson(const eng::Json& json, MaterialContribution& contribution);

// A raw material; one piece may count for several kinds, and for one kind more than once.
class MaterialItemData : public ItemData {
 public:
  std::vector<MaterialContribution> contributions;

  const std::vector<MaterialContribution>& Contributions() const { return contributions; }
  // Sum of the non-negative amounts of the kind; 0 for None.
  int GetContribution(MaterialKind kind) const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
