#pragma once

#include <cstdint>

#include "engine/io/Asset.h"

namespace game {

// Experience needed to pass each level: linear early and mid segments, a geometric late one.
class ExperienceCurveSO : public eng::Asset {
 public:
  static constexpr int32_t kCapNeed = 2147483647;

  int32_t MaxLevel = 30;  // 0 or below removes the cap
  int32_t EarlyEndLevel = 10;
  int32_t EarlyBase = 400;
  int32_t EarlySlope = 20;
  int32_t MidEndLevel = 20;
  int32_t MidBase = 1000;
  int32_t MidSlope = 100;
  int32_t LateBase = 3000;
  float LateRate = 1.08f;

  int32_t GetExpToNextLevel(int32_t level) const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
