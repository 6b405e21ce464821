/*
 * Decides whether a character may buy the next skill level and carries the purchase out. Check is
 * free of side effects and can be called for display; TryUpgrade runs it again, so the same
 * refusals hold at purchase time. One Result travels through both and gathers skill, price and
 * required level until a block ends the path.
 */
#include "game/Characters/PrimarySkillUpgrade.h"

#include <string>

#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/SkillDefinitionSO.h"
#include "game/SysResources/ResourceService.h"

namespace game {

PrimarySkillUpgrade::Result PrimarySkillUpgrade::Check(const CharacterRuntime* character) {
  Result result;
  if (character == nullptr) {
    result.block = Block::NoCharacter;
    return result;
  }
  if (!CharacterRuntime::IsIndependentPlayerSkillCharacterId(character->CharacterId())) {
    result.block = Block::NotUpgradable;
    return result;
  }
  // The result shares ownership of the skill, so its id stays readable below.
  result.skill =
      character->Template() ? character->Template()->PrimarySkillConfig.definition.get() : nullptr;
  if (!result.skill) {
    result.block = Block::NoSkill;
    return result;
  }
  if (character->TryGetPrimarySkillUpgradeRequirement(result.costGold, result.requiredLevel)) {
    // Price and required level stay filled in here, so the refusal can be explained.
    if (character->Level() < result.requiredLevel) result.block = Block::LevelTooLow;
    return result;
  }
  result.costGold = 0;
  // Without a requirement, the runtime's own answer separates a missing price from a finished
  // skill.
  result.block = character->CanUpgradePrimarySkill() ? Block::NoCost : Block::MaxLevel;
  return result;
}

PrimarySkillUpgrade::Result PrimarySkillUpgrade::TryUpgrade(CharacterRuntime* character,
                                                            ResourceService* wallet) {
  Result result = Check(character);
  if (!result.Allowed()) return result;
  if (wallet == nullptr) {
    result.block = Block::NoWallet;
    return result;
  }
  if (!wallet->CanAfford(ResourceType::Gold, result.costGold)) {
    result.block = Block::NotEnoughGold;
    return result;
  }
  const std::string what = character->CharacterId() + ":" + result.skill->skillId;
  // Payment comes before the level change, so a failed spend needs no undo.
  if (!wallet->TrySpend(ResourceType::Gold, result.costGold, "PrimarySkillUpgrade:" + what)) {
    result.block = Block::SpendFailed;
    return result;
  }
  if (!character->TryUpgradePrimarySkillLevel()) {
    wallet->Add(ResourceType::Gold, result.costGold, "PrimarySkillUpgradeRollback:" + what);
    result.block = Block::LevelRefused;
    return result;
  }
  // A character without a bound unit still keeps the new level.
  if (CharacterBase* unit = character->OwnerCharacter())
    unit->RefreshPrimarySkillConfigFromRuntime();
  return result;
}

}  // namespace game
