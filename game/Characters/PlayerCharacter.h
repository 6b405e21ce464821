#pragma once

#include <string>
#include <vector>

#include "game/Characters/CharacterBase.h"

namespace game {

// A battle unit of the player's side.
class PlayerCharacter : public CharacterBase {
 public:
  using CharacterBase::CharacterBase;

  int32_t teamIndex = 0;
  bool isTeamLeader = false;

  void Activate() override;
  void Deactivate() override;
  void UseTeamSkill(int32_t) {}
  void ReceiveTeamCommand(const std::string& command, const std::vector<float>& parameters);
};

}  // namespace game
