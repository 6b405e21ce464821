#pragma once

#include <memory>
#include <string>

namespace game {

class CharacterTraitDefinitionSO;

// One trait affix: grants its trait to the wearer. Saved by the trait's id.
class TraitAffixRuntime {
 public:
  std::shared_ptr<CharacterTraitDefinitionSO> traitDefinition;
  std::string affixId;

  // A blank id becomes a new 32-digit GUID.
  TraitAffixRuntime(std::shared_ptr<CharacterTraitDefinitionSO> traitDefinition,
                    std::string runtimeAffixId);
};

}  // namespace game
