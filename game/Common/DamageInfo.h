#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class CharacterRuntime;

enum class DamageType : int32_t { Physical = 0, Magical = 1, True = 2 };

// One damage application, built by the attacker and copied on every call.
struct DamageInfo {
  float BaseDamage = 0.0f;
  DamageType Type = DamageType::Physical;
  bool CanCrit = false;
  float CritChance = 0.0f;
  float CritMultiplier = 1.0f;
  float IgnorePhysicalResistPercent = 0.0f;
  float IgnoreMagicalResistPercent = 0.0f;
  bool IsReflectedDamage = false;
  std::shared_ptr<CharacterRuntime> SourceRuntime;
  std::string SourceId;

  // A plain physical amount that cannot crit, as used for untyped damage.
  static DamageInfo Plain(float amount) {
    DamageInfo info;
    info.BaseDamage = amount;
    info.SourceId = "Unknown";
    return info;
  }
};

}  // namespace game
