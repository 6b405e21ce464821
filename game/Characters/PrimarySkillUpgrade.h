#pragma once

#include <cstdint>
#include <memory>

namespace game {

class CharacterRuntime;
class ResourceService;
class SkillDefinitionSO;

// Learning or raising a character's primary skill for gold. The checks come in the order the
// player meets them; a purchase pays first and gives the gold back when the runtime refuses the
// new level, so no outcome loses gold without a level.
class PrimarySkillUpgrade {
 public:
  enum class Block {
    None,
    NoCharacter,
    NotUpgradable,  // the character has no skill of its own to raise
    NoSkill,
    LevelTooLow,  // requiredLevel tells which
    NoCost,       // a level is left but it has no price
    MaxLevel,
    NoWallet,
    NotEnoughGold,
    SpendFailed,
    LevelRefused,  // the runtime kept its level; the gold went back
  };

  struct Result {
    Block block = Block::None;
    std::shared_ptr<SkillDefinitionSO> skill;
    // Set as soon as a requirement is known (also when the level is too low).
    int32_t costGold = 0;
    int32_t requiredLevel = 1;
    bool Allowed() const { return block == Block::None; }
  };

  // The first reason that refuses the next level, without paying.
  static Result Check(const CharacterRuntime* character);
  // Check, then pay from the wallet, raise the level and refresh the bound unit's skill.
  static Result TryUpgrade(CharacterRuntime* character, ResourceService* wallet);
};

}  // namespace game
