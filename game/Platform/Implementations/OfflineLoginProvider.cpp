/*
 * Supplies the guest login's channel id; the login itself is in the header.
 */
#include "game/Platform/Implementations/OfflineLoginProvider.h"

#include "game/Platform/LoginChannelIds.h"

namespace game {

std::string OfflineLoginProvider::ChannelId() const { return LoginChannelIds::Offline; }

}  // namespace game
