/*
 * Numbered kinds of sound: Bgm has its own switch and volume, the other two share theirs.
 */
#pragma once

#include <cstdint>

namespace game {

enum class AudioCategory : std::int32_t {
  Bgm = 0,
  Sfx = 1,
  Ui = 2,
};

}  // namespace game
