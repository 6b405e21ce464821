/*
 * Keeps balances in a map and rules in a list, and tests new balances against the rules. TryAdd
 * and TrySpend refuse a result outside the limits and leave the balance alone, while Set pulls the
 * value inside them.
 */
#include "game/SysResources/ResourceWallet.h"

#include <algorithm>

namespace game {

int64_t ResourceWallet::Get(ResourceType type) const {
  auto it = balances_.find(type);
  return it == balances_.end() ? 0 : it->second;
}

void ResourceWallet::SetRule(const ResourceRule& rule) {
  for (auto& existing : rules_) {
    if (existing.type == rule.type) {
      // Replacing in place keeps one rule per type, so GetRule can stop at its first match.
      existing = rule;
      return;
    }
  }
  rules_.push_back(rule);
}

std::optional<ResourceRule> ResourceWallet::GetRule(ResourceType type) const {
  for (const auto& rule : rules_) {
    if (rule.type == type) return rule;
  }
  return std::nullopt;
}

bool ResourceWallet::PassesCap(ResourceType type, int64_t value) const {
  if (value < 0) return false;
  const auto rule = GetRule(type);
  if (!rule || rule->maxValue <= 0) return true;
  return value <= rule->maxValue;
}

int64_t ResourceWallet::Clamp(ResourceType type, int64_t value) const {
  // Comes before the rule lookup so that uncapped currencies cannot go negative either. A cap of
  // 300 turns 500 into 300; a cap of 0 leaves 500.
  if (value < 0) return 0;
  const auto rule = GetRule(type);
  if (!rule || rule->maxValue <= 0) return value;
  return std::min(value, rule->maxValue);
}

bool ResourceWallet::TryAdd(ResourceType type, int64_t delta) {
  int64_t next = 0;
  // A sum past the 64-bit range is refused like any value past the cap.
  if (__builtin_add_overflow(Get(type), delta, &next)) return false;
  if (!PassesCap(type, next)) return false;
  balances_[type] = next;
  return true;
}

bool ResourceWallet::TrySpend(ResourceType type, int64_t amount) {
  if (amount <= 0) return true;
  if (Get(type) < amount) return false;
  // The amount is positive here, so negating it cannot overflow.
  return TryAdd(type, -amount);
}

void ResourceWallet::Set(ResourceType type, int64_t value) { balances_[type] = Clamp(type, value); }

}  // namespace game
