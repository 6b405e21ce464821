#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "game/SysResources/ResourceType.h"

namespace game {

// Balances per currency and the caps in force. Every stored balance lies in [0, cap], or in
// [0, INT64_MAX] without a cap.
class ResourceWallet {
 public:
  // 0 for a currency never set.
  int64_t Get(ResourceType type) const;
  bool HasBalance(ResourceType type) const { return balances_.count(type) != 0; }

  // Rules in the order their types were first added; a later rule of a type replaces it in place.
  void ClearRules() { rules_.clear(); }
  void SetRule(const ResourceRule& rule);
  std::optional<ResourceRule> GetRule(ResourceType type) const;
  const std::vector<ResourceRule>& Rules() const { return rules_; }

  // v < 0 fails; without a rule or with a cap of 0 or less it passes; else v <= cap.
  bool PassesCap(ResourceType type, int64_t value) const;
  int64_t Clamp(ResourceType type, int64_t value) const;

  // Stores balance + delta when that passes the cap; an overflowing sum fails.
  bool TryAdd(ResourceType type, int64_t delta);
  // amount <= 0 succeeds without change; a short balance fails.
  bool TrySpend(ResourceType type, int64_t amount);
  // Stores the clamped value.
  void Set(ResourceType type, int64_t value);

 private:
  std::map<ResourceType, int64_t> balances_;
  std::vector<ResourceRule> rules_;
};

}  // namespace game
