#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "game/Characters/CharacterStatTemplateSO.h"

namespace game {

// The authored settings of the roster service: every player template, the characters a new
// game starts with (built from their templates) and the starting party.
class PlayerManagerConfigSO : public eng::Asset {
 public:
  std::vector<eng::AssetRef<CharacterStatTemplateSO>> SourcePlayerSOList;
  std::vector<eng::AssetRef<CharacterStatTemplateSO>> initialCharacters;
  int32_t activePartySize = 4;
  std::vector<std::string> activePartyCharacterIds;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;
};

}  // namespace game
