#include "game/Characters/ExperienceCurveSO.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "engine/io/Json.h"

namespace game {

namespace {
int32_t SaturateNeed(int64_t value) {
  if (value > ExperienceCurveSO::kCapNeed) return ExperienceCurveSO::kCapNeed;
  return value < 1 ? 1 : static_cast<int32_t>(value);
}
}  // namespace

int32_t ExperienceCurveSO::GetExpToNextLevel(int32_t level) const {
  const int64_t l = std::max<int32_t>(level, 1);
  if (MaxLevel > 0 && l >= MaxLevel) return kCapNeed;
  // The linear segments run in 64 bits so extreme authored slopes saturate instead of wrapping.
  if (l <= EarlyEndLevel) return SaturateNeed(int64_t{EarlyBase} + int64_t{EarlySlope} * (l - 1));
  if (l <= MidEndLevel)
    return SaturateNeed(int64_t{MidBase} + int64_t{MidSlope} * (l - EarlyEndLevel - 1));
  // A base of 0 asks the minimum; checked first because a power that has overflowed to infinity
  // times 0 is not a number.
  if (LateBase == 0) return 1;
  // The power is computed in double precision and rounded once to single precision: the
  // single-precision pow may be off by one unit in the last place, which shifts high needs.
  const float power = static_cast<float>(
      std::pow(static_cast<double>(LateRate), static_cast<double>(l - MidEndLevel - 1)));
  const float need = power * static_cast<float>(LateBase);
  const float rounded = eng::Mathf::RoundHalfEven(need);
  // An uncapped curve eventually passes the 32-bit range; it saturates at the cap need rather
  // than wrapping into a need of 1.
  if (std::isnan(rounded)) return kCapNeed;
  if (rounded >= 2147483648.0f) return kCapNeed;
  if (rounded < 1.0f) return 1;
  return static_cast<int32_t>(rounded);
}

void ExperienceCurveSO::Read(const eng::Json& json, eng::AssetReader&) {
  eng::JsonRead(json, "MaxLevel", MaxLevel);
  eng::JsonRead(json, "EarlyEndLevel", EarlyEndLevel);
  eng::JsonRead(json, "EarlyBase", EarlyBase);
  eng::JsonRead(json, "EarlySlope", EarlySlope);
  eng::JsonRead(json, "MidEndLevel", MidEndLevel);
  eng::JsonRead(json, "MidBase", MidBase);
  eng::JsonRead(json, "MidSlope", MidSlope);
  eng::JsonRead(json, "LateBase", LateBase);
  eng::JsonRead(json, "LateRate", LateRate);
}

}  // namespace game
