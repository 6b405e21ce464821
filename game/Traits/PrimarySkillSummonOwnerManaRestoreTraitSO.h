/*
 * Declares a trait that stores an amount before the cast and gives no mana itself.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Summon hits give their owner mana.
class PrimarySkillSummonOwnerManaRestoreTraitSO : public CharacterTraitDefinitionSO {
 public:
  // Amounts from several traits add up; values not above 0 have no effect.
  float manaRestoreOnHit = 1.0f;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
