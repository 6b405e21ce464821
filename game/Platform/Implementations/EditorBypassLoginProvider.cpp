/*
 * Fixes the bypass's channel id and decides its availability at compile time, from whether
 * SQUAD_DEV_BUILD is defined.
 */
#include "game/Platform/Implementations/EditorBypassLoginProvider.h"

#include "game/Platform/LoginChannelIds.h"

namespace game {

std::string EditorBypassLoginProvider::ChannelId() const { return LoginChannelIds::Editor; }

bool EditorBypassLoginProvider::IsAvailable() const {
#ifdef SQUAD_DEV_BUILD
  return true;
#else
  return false;
#endif
}

}  // namespace game
