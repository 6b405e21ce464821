#pragma once

// The roster's first templates as owned characters in the party, as a save would bring them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/PlayerManager.h"

// Owns `count` characters (at `level` when above 0); false when a template made no character.
inline bool OwnStarterParty(game::PlayerManager& roster, std::size_t count, int32_t level = 0) {
  std::vector<std::shared_ptr<game::CharacterRuntime>> party;
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < count && i < roster.SourcePlayerSOList.size(); ++i) {
    auto runtime = roster.CreateRuntimeFromTemplate(roster.SourcePlayerSOList[i]);
    if (!runtime) return false;
    if (level > 0) runtime->ResetToLevel(level);
    ids.push_back(runtime->CharacterId());
    party.push_back(runtime);
  }
  roster.LoadOwnedCharactersFromSave(party, 4, ids);
  return true;
}
