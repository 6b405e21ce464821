/*
 * Writes the input to a scratch file and reads it as a theme through both loading calls.
 */
#include "game/UI/UITheme.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

int Theme(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteScratchFile("Theme.json", data, size);
  std::string error;
  game::UITheme::Load(path, &error);
  game::UITheme::LoadOrDefaults(path);
  return 0;
}

}  // namespace fuzz
