#pragma once

#include <cstdint>
#include <memory>

namespace game {

class CharacterRuntime;

// One sharing member while a won battle's experience is split: its weight, its exact share of
// the total and the whole points it is granted.
struct ExpShareEntry {
  std::shared_ptr<CharacterRuntime> runtime;
  float weight = 0.0f;
  float rawShare = 0.0f;
  int32_t granted = 0;
};

}  // namespace game
