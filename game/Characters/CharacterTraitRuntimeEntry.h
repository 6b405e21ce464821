#pragma once

#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// One registration of one trait on one character, rebuilt with the character's trait state.
struct CharacterTraitRuntimeEntry {
  CharacterTraitRuntimeEntry(std::shared_ptr<const CharacterTraitDefinitionSO> definition,
                             std::string sourceId, std::string sourceKey, bool isActive)
      : Definition(std::move(definition)),
        SourceId(std::move(sourceId)),
        SourceKey(std::move(sourceKey)),
        IsActive(isActive) {}

  std::shared_ptr<const CharacterTraitDefinitionSO> Definition;
  std::string SourceId;
  std::string SourceKey;
  bool IsActive = false;
};

}  // namespace game
