#pragma once

#include "engine/core/Random.h"

namespace game {

// The draws one piece of game logic makes, so that a caller can have them all come from one
// place (a map run hands its own to the enemy catalogue); eng::Random unless set otherwise.
struct RandomSource {
  int (*range)(int minInclusive, int maxExclusive) = &eng::Random::Range;
  float (*value)() = &eng::Random::Value;
  float (*floatRange)(float a, float b) = &eng::Random::Range;
};

}  // namespace game
