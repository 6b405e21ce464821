/*
 * Makes the default platform on demand, and again after Reset; with neither platform nor factory,
 * Current returns null.
 */
#include "game/Platform/PlatformService.h"

namespace game {

std::shared_ptr<IPlatformService> PlatformService::Current() {
  if (!current_ && factory_) current_ = factory_->CreateCurrent();
  return current_;
}

}  // namespace game
