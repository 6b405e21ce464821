/*
 * Turns either SDK answer into one CompleteInit call on the main thread, through
 * ZelvLoginProvider::OnMainThread.
 */
#include "game/Platform/Implementations/ZelvInitListenerProxy.h"

#include <utility>

#include "game/Platform/Implementations/ZelvLoginProvider.h"

namespace game {

ZelvInitListenerProxy::ZelvInitListenerProxy(std::weak_ptr<ZelvLoginProvider> provider)
    : provider_(std::move(provider)) {}

void ZelvInitListenerProxy::OnSucceed() {
  ZelvLoginProvider::OnMainThread(provider_,
                                  [](ZelvLoginProvider& p) { p.CompleteInit(true, ""); });
}

void ZelvInitListenerProxy::OnFailed(int32_t code, const std::string& message) {
  // Built before the hop and captured by value, because the SDK's message reference may be gone
  // when a queued action runs.
  const std::string reason = "code:" + std::to_string(code) + " message:" + message;
  ZelvLoginProvider::OnMainThread(
      provider_, [reason](ZelvLoginProvider& p) { p.CompleteInit(false, reason); });
}

}  // namespace game
