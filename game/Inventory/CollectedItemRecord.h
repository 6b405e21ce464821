#pragma once

#include <cstdint>
#include <string>

namespace game {

// One collected material. Every collection sets level 1; nothing reads it.
struct CollectedItemRecord {
  std::string itemID;
  int32_t level = 1;
};

}  // namespace game
