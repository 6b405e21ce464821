#pragma once

namespace game {

// Registers the character template, experience curve, roster settings and enemy catalog asset
// types.
void RegisterCharacterAssetTypes();

}  // namespace game
