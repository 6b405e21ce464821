#pragma once

#include <string>

#include "game/Common/StatType.h"

namespace game {

// One change to a stat. Shared between the stat that holds it and its creator, who may
// remove it by identity or by SourceID.
class StatModifier {
 public:
  StatModifier(float value, StatModType type, StatModDuration duration,
               StatModSourceType sourceType, std::string sourceId, float durationSeconds = 0.0f)
      : Value(value),
        Type(type),
        Duration(duration),
        SourceType(sourceType),
        SourceID(std::move(sourceId)),
        RemainingDuration(durationSeconds) {}

  const float Value;
  const StatModType Type;
  const StatModDuration Duration;
  const StatModSourceType SourceType;
  const std::string SourceID;
  float RemainingDuration;
};

}  // namespace game
