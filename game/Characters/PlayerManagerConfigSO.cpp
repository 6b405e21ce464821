/*
 * Reads the roster settings, then resolves both template lists; party ids remain plain strings
 * that PlayerManager checks against its roster.
 */
#include "game/Characters/PlayerManagerConfigSO.h"

#include "engine/io/AssetReader.h"
#include "engine/io/AssetResolver.h"

namespace game {

void PlayerManagerConfigSO::Read(const eng::Json&, eng::AssetReader& reader) {
  reader.Read("SourcePlayerSOList", SourcePlayerSOList);
  reader.Read("initialCharacters", initialCharacters);
  // The bounds equal PlayerManager's MinActivePartySize and MaxActivePartySize, so they have to
  // change together.
  reader.ReadClamped("activePartySize", activePartySize, 1, 4);
  reader.Read("activePartyCharacterIds", activePartyCharacterIds);
}

void PlayerManagerConfigSO::Resolve(eng::AssetResolver& resolver) {
  resolver.Resolve(SourcePlayerSOList, "SourcePlayerSOList");
  resolver.Resolve(initialCharacters, "initialCharacters");
}

}  // namespace game
