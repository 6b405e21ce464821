#pragma once

#include <cstdint>

namespace game {

enum class BattleEscapeAttemptStatus : int32_t {
  None = 0,
  Success = 1,
  Failed = 2,
  Cooldown = 3,
  BattleNotRunning = 4,
};

// The outcome of one escape try.
struct BattleEscapeAttemptResult {
  BattleEscapeAttemptStatus Status = BattleEscapeAttemptStatus::None;
  float EscapeChance = 0.0f;
  float CooldownRemaining = 0.0f;
};

}  // namespace game
