/*
 * Pairs a trait with an affix id that is not blank.
 */
#include "game/Equips/TraitAffixRuntime.h"

#include <utility>

#include "engine/core/Text.h"

namespace game {

TraitAffixRuntime::TraitAffixRuntime(std::shared_ptr<CharacterTraitDefinitionSO> traitDefinition,
                                     std::string runtimeAffixId)
    : traitDefinition(std::move(traitDefinition)), affixId(std::move(runtimeAffixId)) {
  // Tests the member, because the parameter has already been moved from.
  if (eng::Text::IsBlank(affixId)) affixId = eng::Text::NewGuid();
}

}  // namespace game
