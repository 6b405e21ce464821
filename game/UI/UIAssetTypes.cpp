/*
 * Registers the theme class with the asset database under the theme's own type name.
 */
#include "game/UI/UIAssetTypes.h"

#include "engine/io/AssetDatabase.h"
#include "game/UI/UITheme.h"

namespace game {

void RegisterUIAssetTypes() { eng::AssetDatabase::RegisterType<UITheme>(UITheme::kTypeName); }

}  // namespace game
