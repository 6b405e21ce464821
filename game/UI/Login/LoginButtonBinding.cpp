/*
 * Resolves a row's channel id to its normalized form, and its object to buttonRoot, else the
 * button's object, else null.
 */
#include "game/UI/Login/LoginButtonBinding.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/Platform/PlatformServiceFactory.h"

namespace game {

std::string LoginButtonBinding::ChannelId() const {
  return PlatformServiceFactory::NormalizeChannelId(channelId);
}

eng::GameObject* LoginButtonBinding::Root() const {
  if (eng::GameObject* root = buttonRoot.Get()) return root;
  return button ? &button->GetGameObject() : nullptr;
}

}  // namespace game
