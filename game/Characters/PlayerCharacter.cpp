/*
 * Logs activation and deactivation after the base class has handled them, and only while Runtime()
 * is set; a team command is just logged, its parameters unused.
 */
#include "game/Characters/PlayerCharacter.h"

#include "engine/core/Log.h"

namespace game {

void PlayerCharacter::Activate() {
  CharacterBase::Activate();
  if (Runtime()) eng::Log::Info(characterName() + " 已被激活为当前控制角色");
}

void PlayerCharacter::Deactivate() {
  CharacterBase::Deactivate();
  if (Runtime()) eng::Log::Info(characterName() + " 已被停用");
}

void PlayerCharacter::ReceiveTeamCommand(const std::string& command, const std::vector<float>&) {
  eng::Log::Info(characterName() + " 收到团队指令: " + command);
}

}  // namespace game
