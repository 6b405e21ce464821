/*
 * Ranks effects by number: with no channel free, a higher value may displace a lower one.
 */
#pragma once

#include <cstdint>

namespace game {

enum class AudioPlaybackPriority : std::int32_t {
  Low = 0,
  Medium = 1,
  High = 2,
};

}  // namespace game
