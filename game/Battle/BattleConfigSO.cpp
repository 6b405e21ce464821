/*
 * Loads the battle settings from the asset's "settings" entry.
 */
#include "game/Battle/BattleConfigSO.h"

#include "engine/io/AssetReader.h"

namespace game {

void BattleConfigSO::Read(const eng::Json& /*json*/, eng::AssetReader& reader) {
  reader.Read("settings", settings);
}

}  // namespace game
