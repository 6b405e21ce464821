#pragma once

namespace game {

// Registers the skill asset types: definitions, the six module kinds and projectile styles.
// Safe to call more than once.
void RegisterSkillAssetTypes();

}  // namespace game
