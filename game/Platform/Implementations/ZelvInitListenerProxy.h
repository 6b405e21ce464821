#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/Platform/Login/StoreLoginSdk.h"

namespace game {

class ZelvLoginProvider;

// Receives the store SDK's answer to an initialisation and hands it to the provider that asked,
// on the main thread; an answer for a provider that is gone is dropped.
class ZelvInitListenerProxy : public StoreLoginSdk::InitListener {
 public:
  explicit ZelvInitListenerProxy(std::weak_ptr<ZelvLoginProvider> provider);

  void OnSucceed() override;
  void OnFailed(int32_t code, const std::string& message) override;

 private:
  std::weak_ptr<ZelvLoginProvider> provider_;
};

}  // namespace game
