/*
 * Carries what one hit did and derives from it which popup to show.
 */
#pragma once

#include <cstdint>
#include <string>

#include "game/Common/DamageInfo.h"

namespace game {

enum class DamagePopupType : int32_t { None = 0, NormalDamage = 1, CriticalDamage = 2, Dodge = 3 };

// The outcome of one damage application.
struct DamageResult {
  float IncomingDamage = 0.0f;
  float FinalDamage = 0.0f;
  float AppliedResistance = 0.0f;
  DamageType Type = DamageType::Physical;
  bool IsCritical = false;
  bool IsDodged = false;
  bool TargetDied = false;
  std::string SourceId;

  // Agrees with PopupType: false exactly when that gives None.
  bool ShouldShowPopup() const { return IsDodged || FinalDamage > 0.0f; }

  // A dodge outranks everything else, even a critical flag. A critical hit reduced to 0 damage
  // shows nothing.
  DamagePopupType PopupType() const {
    if (IsDodged) return DamagePopupType::Dodge;
    if (FinalDamage <= 0.0f) return DamagePopupType::None;
    return IsCritical ? DamagePopupType::CriticalDamage : DamagePopupType::NormalDamage;
  }
};

}  // namespace game
