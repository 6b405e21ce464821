/*
 * Looks up a skill's values for a level and the price of the next one. Two searches over the level
 * entries serve different needs: upgrades demand an exact match, so a gap in the list cannot be
 * bought, while resolving takes the nearest entry, so a cast still gets numbers. The definition's
 * own fields step in only when there are no entries. Read must fill the module references before
 * Resolve can bind them.
 */
#include "game/Characters/SkillDefinitionSO.h"

#include <algorithm>
#include <cstdlib>

#include "engine/io/AssetReader.h"
#include "engine/io/AssetResolver.h"
#include "game/Characters/SkillModuleSO.h"

namespace game {

namespace {

int32_t ClampLevel(int32_t level) {
  return std::clamp(level, int32_t{1}, SkillDefinitionSO::MaxSkillLevel);
}

// Authored levels below 1 count as 1; there is no upper clamp here.
int32_t EntryLevel(const SkillLevelConfig& entry) { return std::max(entry.level, int32_t{1}); }

// A level entry and the definition's own defaults carry the same per-level values.
template <class Source>
void CopyLevelValues(const Source& from, SkillResolvedData& data) {
  data.windupTime = from.windupTime;
  data.castTime = from.castTime;
  data.recoverTime = from.recoverTime;
  data.cooldown = from.cooldown;
  data.baseDamage = from.baseDamage;
  data.attackRatio = from.attackRatio;
  data.intelligenceRatio = from.intelligenceRatio;
  data.summonHealthScale = from.summonHealthScale;
  data.fortifyDuration = from.fortifyDuration;
  data.fortifyPhysicalResistBonus = from.fortifyPhysicalResistBonus;
  data.fortifyMagicResistBonus = from.fortifyMagicResistBonus;
}

}  // namespace

// Entries for levels 1, 2 and 4 give 4. An empty list gives 1, since the definition's own values
// still make one level.
int32_t SkillDefinitionSO::GetMaxAvailableLevel() const {
  int32_t best = 1;
  for (const auto& entry : levels) best = std::max(best, entry.level);
  return ClampLevel(best);
}

// The request is clamped first, so 0 looks for level 1 and 9 for level 6. Of duplicate entries the
// first wins. The pointer leads into the levels vector and dies when that vector changes.
const SkillLevelConfig* SkillDefinitionSO::FindExactLevelConfig(int32_t requestedLevel) const {
  const int32_t wanted = ClampLevel(requestedLevel);
  for (const auto& entry : levels)
    if (EntryLevel(entry) == wanted) return &entry;
  return nullptr;
}

// Returns null only for an empty list. The nearest level wins, and a tie goes to the higher one:
// with entries 1 and 3, a request for 2 picks 3.
const SkillLevelConfig* SkillDefinitionSO::FindBestLevelConfig(int32_t requestedLevel) const {
  const int32_t wanted = ClampLevel(requestedLevel);
  const SkillLevelConfig* best = nullptr;
  int64_t bestDistance = 0;
  for (const auto& entry : levels) {
    const int32_t level = EntryLevel(entry);
    // The difference is taken in 64 bits, so an extreme authored level cannot overflow it.
    const int64_t distance = std::llabs(static_cast<int64_t>(level) - wanted);
    if (!best || distance < bestDistance || (distance == bestDistance && best->level < level)) {
      best = &entry;
      bestDistance = distance;
    }
  }
  return best;
}

// Both outputs are reset first, so a failure leaves 1 and 0. Level 0 stands for a skill not yet
// learned and asks for the level 1 entry. With entries 1, 2 and 4, a character at level 2 gets
// false, because level 3 has no entry.
bool SkillDefinitionSO::TryGetUpgradeRequirement(int32_t currentLevel,
                                                 int32_t& requiredCharacterLevel,
                                                 int32_t& costGold) const {
  requiredCharacterLevel = 1;
  costGold = 0;
  const int32_t current = std::clamp(currentLevel, int32_t{0}, MaxSkillLevel);
  if (current >= GetMaxAvailableLevel()) return false;
  const SkillLevelConfig* next = FindExactLevelConfig(current + 1);
  if (!next) return false;
  requiredCharacterLevel = std::max(next->requiredCharacterLevel, int32_t{1});
  costGold = std::max(next->upgradeCostGold, int32_t{0});
  return true;
}

bool SkillDefinitionSO::TryGetUpgradeCostGold(int32_t currentLevel, int32_t& costGold) const {
  int32_t required = 1;
  return TryGetUpgradeRequirement(currentLevel, required, costGold);
}

SkillResolvedData SkillDefinitionSO::ResolveLevel(int32_t requestedLevel, bool useLevelManaCost,
                                                  float manualManaCostOverride) const {
  SkillResolvedData data;
  // Level 0 or below means unlearned and yields the all-zero result, unlike the lookups, which
  // would clamp it to 1.
  if (requestedLevel <= 0) return data;
  const int32_t requested = std::min(requestedLevel, MaxSkillLevel);
  float cost = manualManaCostOverride;
  if (const SkillLevelConfig* entry = FindBestLevelConfig(requested)) {
    // The level reported is that of the entry used, not the one asked for: a request for 5 with
    // entries 1 and 3 reports 3.
    data.skillLevel = EntryLevel(*entry);
    if (useLevelManaCost) cost = entry->manaCost;
    CopyLevelValues(*entry, data);
  } else {
    // Without entries every level shares the definition's values and the requested level is kept.
    data.skillLevel = requested;
    if (useLevelManaCost) cost = manaCost;
    CopyLevelValues(*this, data);
  }
  // A NaN cost counts as free rather than poisoning every later comparison.
  data.manaCost = cost > 0.0f ? cost : 0.0f;
  // Times and scales may not go negative; damage, ratios and resist bonuses pass unclamped.
  data.windupTime = std::max(data.windupTime, 0.0f);
  data.castTime = std::max(data.castTime, 0.0f);
  data.recoverTime = std::max(data.recoverTime, 0.0f);
  data.cooldown = std::max(data.cooldown, 0.0f);
  data.summonHealthScale = std::max(data.summonHealthScale, 0.0f);
  data.fortifyDuration = std::max(data.fortifyDuration, 0.0f);
  return data;
}

// The returned pointers share ownership, so a caller can run through the list while keeping the
// modules alive.
std::vector<std::shared_ptr<SkillModuleSO>> SkillDefinitionSO::ModuleList() const {
  std::vector<std::shared_ptr<SkillModuleSO>> list;
  for (const auto& ref : modules)
    if (auto module = ref.get()) list.push_back(std::move(module));
  return list;
}

bool SkillDefinitionSO::HasAnyModule() const {
  return std::any_of(modules.begin(), modules.end(),
                     [](const auto& ref) { return static_cast<bool>(ref); });
}

void SkillDefinitionSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  (void)json;
  reader.Read("skillId", skillId);
  reader.Read("skillName", skillName);
  reader.Read("descriptionTemplate", descriptionTemplate);
  reader.Read("manaCost", manaCost);
  reader.Read("windupTime", windupTime);
  reader.Read("castTime", castTime);
  reader.Read("recoverTime", recoverTime);
  reader.Read("cooldown", cooldown);
  reader.Read("baseDamage", baseDamage);
  reader.Read("attackRatio", attackRatio);
  reader.Read("intelligenceRatio", intelligenceRatio);
  reader.Read("summonHealthScale", summonHealthScale);
  reader.Read("fortifyDuration", fortifyDuration);
  reader.Read("fortifyPhysicalResistBonus", fortifyPhysicalResistBonus);
  reader.Read("fortifyMagicResistBonus", fortifyMagicResistBonus);
  reader.Read("levels", levels);
  if (levels.size() > static_cast<size_t>(MaxSkillLevel))
    reader.Warn("levels", "more entries than skill levels; the extra ones are never chosen");
  reader.Read("modules", modules);
}

void SkillDefinitionSO::Resolve(eng::AssetResolver& resolver) {
  resolver.Resolve(modules, "modules");
}

}  // namespace game
