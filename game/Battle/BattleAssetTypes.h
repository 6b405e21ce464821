#pragma once

namespace game {

// Registers the battle's authored asset types (settings, enemy catalog and compositions).
void RegisterBattleAssetTypes();

}  // namespace game
