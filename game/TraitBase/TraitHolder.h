#pragma once

#include <optional>
#include <string>

#include "game/Common/CharacterClass.h"

namespace game {

// What a trait's class and character restrictions are checked against. A character's runtime is
// one; the trait base reads it through this so it can sit below the characters and the
// equipment that carries traits.
class TraitHolder {
 public:
  // The class of the holder's template; nothing when it has no template.
  virtual std::optional<CharacterClass> HolderTemplateClass() const = 0;
  virtual const std::string& HolderCharacterId() const = 0;

 protected:
  ~TraitHolder() = default;
};

}  // namespace game
