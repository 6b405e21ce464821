/*
 * Turns a skill's description template into display text by filling in its placeholders. Format
 * takes the skill's figures from the resolved data and the unit's attack and intelligence from its
 * runtime, prepares the value of each token, then replaces them one after another in the same
 * string. A placeholder that is not in the token list stays in the text as written.
 */
#include "game/Skills/SkillDescriptionFormatter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Text.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/SkillDefinitionSO.h"

namespace game {

namespace {

std::string Number(float value) { return eng::Text::FormatUpTo(static_cast<double>(value), 2); }
// Ratios are held as fractions, so 1.25 is shown as 125 with a percent sign.
std::string Percent(float value) {
  return eng::Text::FormatUpTo(static_cast<double>(value) * 100.0, 2) + "%";
}

}  // namespace

// A null skill gives an empty string, and a skill level below 1 is displayed as 1.
std::string SkillDescriptionFormatter::Format(const SkillDefinitionSO* skill,
                                              const CharacterRuntime* runtime,
                                              const SkillResolvedData& d) {
  if (!skill) return {};
  std::string text = eng::Text::IsBlank(skill->descriptionTemplate) ? kFallbackTemplate
                                                                    : skill->descriptionTemplate;
  // Both stay zero without a runtime or stats, so the estimate then shows base damage alone. With
  // base 50, attack 100 at ratio 1.2 and intelligence 40 at 0.5, it is 50 + 120 + 20 = 190.
  float attack = 0.0f;
  float intelligence = 0.0f;
  if (runtime && runtime->Stats()) {
    attack = runtime->Stats()->Attack.GetValue();
    intelligence = runtime->Stats()->Intelligence.GetValue();
  }
  // Longer tokens sharing a prefix ("attackRatioPct") are safe: each placeholder is matched
  // with its braces.
  const std::vector<std::pair<const char*, std::string>> tokens = {
      {"skillId", skill->skillId},
      {"skillName", skill->skillName},
      {"skillLevel", std::to_string(std::max(d.skillLevel, int32_t{1}))},
      {"manaCost", Number(d.manaCost)},
      {"cooldown", Number(d.cooldown)},
      {"windupTime", Number(d.windupTime)},
      {"castTime", Number(d.castTime)},
      {"recoverTime", Number(d.recoverTime)},
      {"baseDamage", Number(d.baseDamage)},
      {"attackRatio", Number(d.attackRatio)},
      {"attackRatioPct", Percent(d.attackRatio)},
      {"intelligenceRatio", Number(d.intelligenceRatio)},
      {"intelligenceRatioPct", Percent(d.intelligenceRatio)},
      {"summonHealthScale", Number(d.summonHealthScale)},
      {"summonHealthScalePct", Percent(d.summonHealthScale)},
      {"fortifyDuration", Number(d.fortifyDuration)},
      {"fortifyPhysicalResistBonus", Number(d.fortifyPhysicalResistBonus)},
      {"fortifyMagicResistBonus", Number(d.fortifyMagicResistBonus)},
      {"currentAttack", Number(attack)},
      {"currentIntelligence", Number(intelligence)},
      {"attackContribution", Number(attack * d.attackRatio)},
      {"intelligenceContribution", Number(intelligence * d.intelligenceRatio)},
      {"estimatedTotal",
       Number(d.baseDamage + attack * d.attackRatio + intelligence * d.intelligenceRatio)},
  };
  // Replacement follows list order, so a placeholder inside the skill's name, such as {cooldown},
  // is filled by a later pass.
  for (const auto& [token, value] : tokens)
    text = eng::Text::Replace(text, std::string("{") + token + "}", value);
  return text;
}

}  // namespace game
