#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace game {

class CharacterRuntime;

// What the character screen is opened with to browse a given list (the map's party button).
struct CharacterAttributePanelContext {
  std::vector<std::shared_ptr<CharacterRuntime>> characters;  // none: the roster
  int32_t startIndex = 0;                                     // clamped into the list
  bool readOnly = false;
};

}  // namespace game
