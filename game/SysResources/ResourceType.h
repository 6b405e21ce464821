#pragma once

#include <cstdint>

#include "engine/io/Json.h"

namespace game {

// Currencies. Only Gold moves in play; the others are kept and saved.
enum class ResourceType : int32_t { Gold = 0, Diamond = 1, Energy = 2, Token = 3 };

// Start value and cap of one currency; a cap of 0 or less means none.
struct ResourceRule {
  ResourceType type = ResourceType::Gold;
  int64_t initialValue = 0;
  int64_t maxValue = 0;
};

// One movement of a batch: negative spends, positive adds.
struct ResourceCost {
  ResourceType type = ResourceType::Gold;
  int64_t amount = 0;
};

void ReadJson(const eng::Json& json, ResourceRule& rule);

}  // namespace game
