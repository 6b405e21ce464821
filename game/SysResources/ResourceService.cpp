/*
 * Wraps a wallet, which does the checking and storing, with one-time set-up and change events.
 * Awake claims the single instance and then loads rules and start balances. Spending, adding and
 * setting read the old balance, change the wallet and raise the event last, so listeners that ask
 * for the balance see the new one. A refused movement changes nothing and raises nothing.
 */
#include "game/SysResources/ResourceService.h"

#include <limits>
#include <utility>
#include <vector>

namespace game {

ResourceService::ResourceService(std::shared_ptr<ResourceConfigSO> config)
    : config_(std::move(config)) {}

void ResourceService::Awake() {
  // A failed claim returns before this component sets up balances of its own.
  if (!ClaimOrDestroySelf(true)) return;
  InitializeIfNeeded();
}

void ResourceService::OnDestroy() { ReleaseIfInstance(); }

void ResourceService::InitializeIfNeeded() {
  if (initialized_) return;
  // A second run would put the balances back to their start values and wipe a restored save.
  initialized_ = true;
  if (config_) {
    wallet_.ClearRules();
    for (const auto& rule : config_->rules) wallet_.SetRule(rule);
  }
  // Set clamps, so a start value of 500 under a cap of 300 begins at 300. No event is raised for
  // start values.
  for (const auto& rule : wallet_.Rules()) wallet_.Set(rule.type, rule.initialValue);
}

bool ResourceService::CanAfford(ResourceType type, int64_t amount) const {
  return amount <= 0 || wallet_.Get(type) >= amount;
}

bool ResourceService::TrySpend(ResourceType type, int64_t amount, std::string_view reason) {
  (void)reason;
  if (amount <= 0) return true;
  const int64_t old = wallet_.Get(type);
  if (!wallet_.TrySpend(type, amount)) return false;
  OnResourceChanged.Raise(type, old, wallet_.Get(type));
  return true;
}

bool ResourceService::Add(ResourceType type, int64_t amount, std::string_view reason) {
  if (amount < 0) {
    // -INT64_MIN does not exist; no balance could pay it anyway.
    if (amount == std::numeric_limits<int64_t>::min()) return false;
    // Adding -30 becomes a spend of 30, and TrySpend raises the event itself.
    return TrySpend(type, -amount, reason);
  }
  const int64_t old = wallet_.Get(type);
  if (!wallet_.TryAdd(type, amount)) return false;
  OnResourceChanged.Raise(type, old, wallet_.Get(type));
  return true;
}

void ResourceService::Set(ResourceType type, int64_t value) {
  const int64_t old = wallet_.Get(type);
  wallet_.Set(type, value);
  const int64_t now = wallet_.Get(type);
  if (now != old) OnResourceChanged.Raise(type, old, now);
}

bool ResourceService::TryApplyBatch(std::span<const ResourceCost> deltas, std::string_view reason) {
  (void)reason;
  if (deltas.empty()) return true;
  // Per currency, in order of first appearance: old balance and the exact new balance (128-bit,
  // so that intermediate sums cannot wrap).
  struct Change {
    ResourceType type;
    int64_t old;
    __int128 next;
  };
  std::vector<Change> changes;
  for (const auto& delta : deltas) {
    Change* change = nullptr;
    for (auto& c : changes) {
      // The pointer is looked up again for each delta, because push_back may move the elements.
      if (c.type == delta.type) change = &c;
    }
    if (!change) {
      const int64_t balance = wallet_.Get(delta.type);
      changes.push_back({delta.type, balance, balance});
      change = &changes.back();
    }
    change->next += delta.amount;
  }
  // Only the sums are tested: with a balance of 50, the deltas -80 and +40 give 10 and pass, in
  // either order. This loop finishes before anything is stored, which makes the batch all or
  // nothing.
  for (const auto& c : changes) {
    // Outside the 64-bit range the narrowing below would wrap, possibly into a passing value.
    if (c.next < 0 || c.next > std::numeric_limits<int64_t>::max()) return false;
    if (!wallet_.PassesCap(c.type, static_cast<int64_t>(c.next))) return false;
  }
  for (const auto& c : changes) wallet_.Set(c.type, static_cast<int64_t>(c.next));
  // Raised after the last balance is stored, so no listener sees half a batch. Deltas that cancel
  // out raise nothing.
  for (const auto& c : changes) {
    const int64_t now = static_cast<int64_t>(c.next);
    if (now != c.old) OnResourceChanged.Raise(c.type, c.old, now);
  }
  return true;
}

}  // namespace game
