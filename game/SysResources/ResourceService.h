#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "game/SysResources/ResourceConfigSO.h"
#include "game/SysResources/ResourceType.h"
#include "game/SysResources/ResourceWallet.h"

namespace game {

// The player's currencies for the whole run: one instance, kept across scene loads. Every
// movement through it raises OnResourceChanged after the wallet has changed. Reasons name the
// movement for the caller; the service neither stores nor logs them.
class ResourceService : public eng::Component, public eng::Singleton<ResourceService> {
 public:
  explicit ResourceService(std::shared_ptr<ResourceConfigSO> config = nullptr);

  // (type, old value, new value)
  eng::Event<ResourceType, int64_t, int64_t> OnResourceChanged;

  const std::shared_ptr<ResourceConfigSO>& Config() const { return config_; }
  // Takes effect at the one-time set-up; set before the service wakes.
  void SetConfig(std::shared_ptr<ResourceConfigSO> config) { config_ = std::move(config); }

  int64_t Get(ResourceType type) const { return wallet_.Get(type); }
  bool CanAfford(ResourceType type, int64_t amount) const;
  bool TrySpend(ResourceType type, int64_t amount, std::string_view reason);
  // A negative amount spends; 0 succeeds and still raises the event.
  bool Add(ResourceType type, int64_t amount, std::string_view reason);
  // Clamped to [0, cap]; raises only when the balance changed. Used when restoring a save.
  void Set(ResourceType type, int64_t value);
  // All or nothing: each currency's balance plus the sum of its amounts must pass its cap.
  bool TryApplyBatch(std::span<const ResourceCost> deltas, std::string_view reason);

  void InitializeIfNeeded();
  bool Initialized() const { return initialized_; }
  const ResourceWallet& Wallet() const { return wallet_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<ResourceConfigSO> config_;
  ResourceWallet wallet_;
  bool initialized_ = false;
};

}  // namespace game
