#pragma once

#include <memory>

#include "game/Platform/IPlatformService.h"
#include "game/Platform/PlatformServiceFactory.h"

namespace game {

// Holds the platform the game is signed in through; the first read without one stores the
// factory's default. Made at the composition root beside its factory.
class PlatformService {
 public:
  explicit PlatformService(std::shared_ptr<const PlatformServiceFactory> factory)
      : factory_(std::move(factory)) {}

  std::shared_ptr<IPlatformService> Current();
  void SetCurrent(std::shared_ptr<IPlatformService> service) { current_ = std::move(service); }
  void Reset() { current_.reset(); }

 private:
  std::shared_ptr<const PlatformServiceFactory> factory_;
  std::shared_ptr<IPlatformService> current_;
};

}  // namespace game
