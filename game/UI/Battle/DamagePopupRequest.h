#pragma once

#include <string>

#include "engine/core/Vector3.h"
#include "game/Common/DamageResult.h"

namespace game {

// One floating damage text to show: what it says, its kind, where it starts and how far it
// travels over its life (zero: the popup's own rise).
struct DamagePopupRequest {
  std::string Content;
  DamagePopupType PopupType = DamagePopupType::None;
  eng::Vector3 WorldPosition{};
  eng::Vector3 MoveOffset{};
};

}  // namespace game
