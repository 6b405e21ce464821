#pragma once

#include <memory>
#include <optional>
#include <vector>

namespace game {

class CharacterRuntime;

// What the character screen is opened with: the characters to browse (none: the roster), the one
// shown first (clamped into the list) and whether browsing is read-only (from the map: the bag
// only, no skill upgrade, item cards without their upgrade button).
struct CharacterAttributePanelContext {
  std::optional<std::vector<std::shared_ptr<CharacterRuntime>>> characters;
  int startIndex = 0;
  bool readOnly = false;
};

}  // namespace game
