#pragma once

namespace game {

// Registers the battle's authored asset types (its settings).
void RegisterBattleAssetTypes();

}  // namespace game
