#pragma once

namespace game {

// Registers the character template, experience curve and roster settings asset types.
void RegisterCharacterAssetTypes();

}  // namespace game
