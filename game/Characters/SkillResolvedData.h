#pragma once

#include <cstdint>

namespace game {

// The numbers of one skill level. All zero means there is no usable skill.
struct SkillResolvedData {
  int32_t skillLevel = 0;
  float manaCost = 0.0f;
  float windupTime = 0.0f;
  float castTime = 0.0f;
  float recoverTime = 0.0f;
  float cooldown = 0.0f;
  float baseDamage = 0.0f;
  float attackRatio = 0.0f;
  float intelligenceRatio = 0.0f;
  float summonHealthScale = 0.0f;
  float fortifyDuration = 0.0f;
  float fortifyPhysicalResistBonus = 0.0f;
  float fortifyMagicResistBonus = 0.0f;
};

}  // namespace game
