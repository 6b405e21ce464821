#pragma once

#include <string>

#include "game/Characters/SkillResolvedData.h"

namespace game {

class CharacterRuntime;
class SkillDefinitionSO;

// The description text of a skill for the character screen.
class SkillDescriptionFormatter {
 public:
  static constexpr const char* kFallbackTemplate =
      "{skillName}\n消耗能量{manaCost}，冷却时间{cooldown}s。\n基础值{baseDamage}，攻击系数{"
      "attackRatioPct}，学识系数{intelligenceRatioPct}。";

  static std::string Format(const SkillDefinitionSO* skill, const CharacterRuntime* runtime,
                            const SkillResolvedData& resolvedData);
};

}  // namespace game
