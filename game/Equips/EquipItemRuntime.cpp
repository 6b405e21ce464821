/*
 * Keeps the stat and trait affixes of one piece of equipment within a shared slot limit. Stat
 * affixes, whether given, restored, rolled or forged, go through AddStatAffix, and trait affixes
 * through TryAddTraitAffix; these two hold the checks, fill in blank ids and set the reason text.
 * RollAffixes and TryAddAffixFromStone draw a definition from a pool, roll and normalize its
 * value, and then use those add steps. Readers take stat bonuses and traits from separate getters,
 * which put the definition's own entries before the affixes.
 */
#include "game/Equips/EquipItemRuntime.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "game/Equips/AffixPoolSO.h"
#include "game/Equips/EquipmentTextFormatter.h"
#include "game/Equips/UpgradeStoneData.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

namespace {

std::string SlotsFullReason(int max) {
  return eng::Text::Format("词条槽已满，最大数量：{0}。", max);
}

}  // namespace

// The base is initialized before the member, so it must get a copy of the pointer; the move into
// equipData_ comes last.
EquipItemRuntime::EquipItemRuntime(std::shared_ptr<EquipmentData> data, int count)
    : ItemRuntime(data, count), equipData_(std::move(data)) {}

// Rarity values 1 to 4 give as many slots; 0 and values outside the enumeration give none, so such
// an item refuses each affix.
int EquipItemRuntime::GetMaxAffixCountByRarity(Rarity rarity) {
  const int index = static_cast<int>(rarity);
  return index >= 1 && index <= 4 ? index : 0;
}

int EquipItemRuntime::MaxAffixCount() const {
  return equipData_ ? GetMaxAffixCountByRarity(equipData_->rarity) : 0;
}

int EquipItemRuntime::CurrentAffixCount() const {
  return static_cast<int>(affixes_.size() + traitAffixes_.size());
}

bool EquipItemRuntime::CanAddAffix() const {
  return equipData_ && CurrentAffixCount() < MaxAffixCount();
}

bool EquipItemRuntime::TryAddAffix(std::shared_ptr<AffixRuntime> affix, std::string& reason) {
  return AddStatAffix(std::move(affix), true, reason);
}

bool EquipItemRuntime::TryAddAffix(StatType targetStat, float value, StatModType modType,
                                   std::string& reason, int tier, std::string affixId) {
  return AddStatAffix(
      std::make_shared<AffixRuntime>(targetStat, value, modType, tier, std::move(affixId)), true,
      reason);
}

// All checks come before the first change, so a refused affix leaves the item as it was and reason
// says why. Success clears reason.
bool EquipItemRuntime::AddStatAffix(std::shared_ptr<AffixRuntime> affix, bool refuseDuplicateStat,
                                    std::string& reason) {
  if (!equipData_) {
    reason = "装备数据为空。";
    return false;
  }
  if (!affix) {
    reason = "词条数据为空。";
    return false;
  }
  // Written as a negation so that NaN is refused too: NaN > 0 is false, while a plain value <= 0
  // test would let it through.
  if (!(affix->value > 0.0f)) {
    reason = "词条数值必须大于 0。";
    return false;
  }
  if (CurrentAffixCount() >= MaxAffixCount()) {
    reason = SlotsFullReason(MaxAffixCount());
    return false;
  }
  if (refuseDuplicateStat) {
    for (const auto& present : affixes_) {
      if (present && present->targetStat == affix->targetStat) {
        reason = eng::Text::Format("不允许重复词条属性：{0}。", StatTypeName(affix->targetStat));
        return false;
      }
    }
  }
  // The AffixRuntime constructor fills a blank id, but the field is public and may have been
  // blanked since.
  if (eng::Text::IsBlank(affix->affixId)) affix->affixId = eng::Text::NewGuid();
  affixes_.push_back(std::move(affix));
  reason.clear();
  return true;
}

bool EquipItemRuntime::TryRestoreAffix(std::shared_ptr<AffixRuntime> affix, std::string& reason) {
  return AddStatAffix(std::move(affix), false, reason);
}

bool EquipItemRuntime::TryAddTraitAffix(std::shared_ptr<TraitAffixRuntime> traitAffix,
                                        std::string& reason) {
  if (!equipData_) {
    reason = "装备数据为空。";
    return false;
  }
  if (!traitAffix || !traitAffix->traitDefinition) {
    reason = "专属词条数据为空。";
    return false;
  }
  if (CurrentAffixCount() >= MaxAffixCount()) {
    reason = SlotsFullReason(MaxAffixCount());
    return false;
  }
  for (const auto& present : traitAffixes_) {
    // Compares definition pointers, not ids: two affixes clash when they share the same loaded
    // definition object.
    if (present && present->traitDefinition == traitAffix->traitDefinition) {
      reason = "不允许重复专属词条：" + traitAffix->traitDefinition->id + "。";
      return false;
    }
  }
  if (eng::Text::IsBlank(traitAffix->affixId)) traitAffix->affixId = eng::Text::NewGuid();
  traitAffixes_.push_back(std::move(traitAffix));
  reason.clear();
  return true;
}

namespace {

template <class List, class Pred>
bool RemoveLast(List& list, Pred pred) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (*it && pred(**it)) {
      // A reverse iterator's base() points one past its element, so the step to next is needed to
      // erase the match itself. For the last of three elements, base() is end() and
      // next(it).base() is index 2.
      list.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

}  // namespace

bool EquipItemRuntime::TryRemoveAffix(const std::string& affixId) {
  if (eng::Text::IsBlank(affixId)) return false;
  return RemoveLast(affixes_, [&](const AffixRuntime& a) { return a.affixId == affixId; });
}

bool EquipItemRuntime::TryRemoveTraitAffix(const std::string& affixId) {
  if (eng::Text::IsBlank(affixId)) return false;
  return RemoveLast(traitAffixes_,
                    [&](const TraitAffixRuntime& a) { return a.affixId == affixId; });
}

bool EquipItemRuntime::TryRemoveAffix(StatType targetStat) {
  return RemoveLast(affixes_, [&](const AffixRuntime& a) { return a.targetStat == targetStat; });
}

bool EquipItemRuntime::TryRemoveAffix(const std::shared_ptr<AffixRuntime>& affix) {
  if (!affix) return false;
  // shared_ptr equality compares addresses, so an equal-looking copy of the affix is not found.
  auto it = std::find(affixes_.begin(), affixes_.end(), affix);
  if (it == affixes_.end()) return false;
  affixes_.erase(it);
  return true;
}

void EquipItemRuntime::ClearAffixes() {
  affixes_.clear();
  traitAffixes_.clear();
}

// Trait affixes add nothing here; their effect reaches the wearer through GetAllTraitDefinitions.
std::vector<ItemStatBonus> EquipItemRuntime::GetAllBonuses() const {
  std::vector<ItemStatBonus> bonuses;
  if (equipData_) bonuses = equipData_->StatBonuses;
  for (const auto& affix : affixes_) {
    if (affix) bonuses.push_back(affix->ToStatBonus());
  }
  return bonuses;
}

std::vector<std::shared_ptr<CharacterTraitDefinitionSO>> EquipItemRuntime::GetAllTraitDefinitions()
    const {
  std::vector<std::shared_ptr<CharacterTraitDefinitionSO>> traits;
  if (equipData_) {
    for (const auto& ref : equipData_->TraitBonuses) {
      if (auto trait = ref.get()) traits.push_back(std::move(trait));
    }
  }
  for (const auto& affix : traitAffixes_) {
    if (affix && affix->traitDefinition) traits.push_back(affix->traitDefinition);
  }
  return traits;
}

bool EquipItemRuntime::ShouldKeepDecimalAffixValue(const AffixDefinition& definition) {
  return definition.modType == StatModType::Percent ||
         definition.targetStat == StatType::AttackSpeedMultiplier ||
         definition.targetStat == StatType::AttackInterval ||
         IsPercentLikeStat(definition.targetStat);
}

float EquipItemRuntime::NormalizeRolledAffixValue(const AffixDefinition* definition, float value) {
  if (!definition) return value;
  float smallest = 0.01f;
  if (!ShouldKeepDecimalAffixValue(*definition)) {
    value = eng::Mathf::RoundHalfEven(value);
    smallest = 1.0f;
  }
  // A whole-number roll of 0.4 rounds to 0 and becomes 1; a percent roll of 0 becomes 0.01.
  // Without this lift AddStatAffix would refuse the value, as it does when the maximum is 0 or
  // less.
  if (value <= 0.0f && definition->maxValue > 0.0f) value = smallest;
  return value;
}

int EquipItemRuntime::RollAffixes(const AffixPoolSO* pool, bool clearExisting) {
  if (!equipData_ || !pool) return 0;
  // Clearing comes before the slot check, so an item without slots still loses its affixes; a null
  // pool or definition returns earlier and leaves them in place.
  if (clearExisting) ClearAffixes();
  const int slots = MaxAffixCount();
  if (slots == 0) return 0;

  AffixPoolSO::StatSet excluded;
  const bool useExcluded = !pool->AllowDuplicateStats();
  if (useExcluded) {
    for (const auto& affix : affixes_) {
      if (affix) excluded.insert(affix->targetStat);
    }
  }

  constexpr int kTriesPerSlot = 8;
  int added = 0;
  std::string reason;
  for (int pass = 0; pass < slots; ++pass) {
    // Each pass has its own chance, so a cleared item with 4 slots ends up with 2 affixes on
    // average if each chosen pass succeeds.
    if (!(eng::Random::Value() < DropAffixFillChance)) continue;
    for (int attempt = 0; attempt < kTriesPerSlot && static_cast<int>(affixes_.size()) < slots;
         ++attempt) {
      const AffixDefinition* def =
          pool->GetRandomDefinition(equipData_->rarity, useExcluded ? &excluded : nullptr);
      // Nothing changes between tries of one pass, so a draw without candidates would stay empty;
      // the next passes end the same way.
      if (!def) break;
      const float value = NormalizeRolledAffixValue(def, AffixPoolSO::RollValue(def));
      auto affix = std::make_shared<AffixRuntime>(def->targetStat, value, def->modType, def->tier,
                                                  def->affixId);
      // The stat is copied out first because the move below leaves affix null.
      const StatType stat = affix->targetStat;
      // Duplicates are refused here even when the pool allows them. Such a pool excludes no stats
      // from the draw, so a repeated stat uses up a try and the loop draws again.
      if (AddStatAffix(std::move(affix), true, reason)) {
        ++added;
        if (useExcluded) excluded.insert(stat);
        break;
      }
    }
  }
  return added;
}

bool EquipItemRuntime::TryAddAffixFromStone(const UpgradeStoneData* stone,
                                            CharacterClass targetClass, std::string& reason) {
  if (!stone) {
    reason = "升级石为空。";
    return false;
  }
  if (!CanAddAffix()) {
    reason = SlotsFullReason(MaxAffixCount());
    return false;
  }
  if (!stone->CanUseOnClass(targetClass)) {
    reason = eng::Text::Format("该升级石不能用于职业：{0}。",
                               EquipmentTextFormatter::ClassTypeName(targetClass));
    return false;
  }
  const std::shared_ptr<AffixPoolSO> pool = stone->affixPool.get();
  if (!pool && stone->traitPool.empty()) {
    reason = "升级石未配置词条池或专属词条池。";
    return false;
  }
  // One of the two pools exists at this point, and this branch returns on each path, so the code
  // after it can use pool without a null check.
  if (!stone->traitPool.empty()) {
    auto trait = stone->GetRandomTraitDefinition();
    if (!trait) {
      reason = "没有可用的专属词条定义。";
      return false;
    }
    return TryAddTraitAffix(std::make_shared<TraitAffixRuntime>(std::move(trait), ""), reason);
  }

  AffixPoolSO::StatSet excluded;
  const bool useExcluded = !pool->AllowDuplicateStats();
  if (useExcluded) {
    for (const auto& affix : affixes_) {
      if (affix) excluded.insert(affix->targetStat);
    }
  }
  const AffixDefinition* def =
      pool->GetRandomDefinition(stone->rarity, useExcluded ? &excluded : nullptr);
  bool allowDuplicate = pool->AllowDuplicateStats();
  if (!def && useExcluded) {
    // Every stat the pool offers is on the item already: forge a second one on a stat.
    def = pool->GetRandomDefinition(stone->rarity, nullptr);
    // Without this, AddStatAffix would refuse the repeated stat that the second draw was made for.
    if (def) allowDuplicate = true;
  }
  if (!def) {
    reason = "没有可用的词条定义。";
    return false;
  }
  float value = AffixPoolSO::RollValue(def);
  // Scaling comes before normalizing so that whole-number stats stay whole: a roll of 5 with a
  // multiplier of 1.5 is 7.5 and ends as 8. Rounding first would leave the 7.5.
  if (def->scaleByStoneQuality) value *= stone->RollQualityMultiplier();
  value = NormalizeRolledAffixValue(def, value);
  return AddStatAffix(
      std::make_shared<AffixRuntime>(def->targetStat, value, def->modType, def->tier, def->affixId),
      !allowDuplicate, reason);
}

std::shared_ptr<EquipItemRuntime> EquipItemRuntime::From(
    const std::shared_ptr<ItemRuntime>& runtime) {
  if (!runtime || !runtime->Data()) return nullptr;
  // Equipment comes back as the same object with its affixes; the object made below is separate,
  // starts without affixes and does not replace the one passed in.
  if (auto equip = std::dynamic_pointer_cast<EquipItemRuntime>(runtime)) return equip;
  auto data = std::dynamic_pointer_cast<EquipmentData>(runtime->Data());
  if (!data) return nullptr;
  auto made = std::make_shared<EquipItemRuntime>(std::move(data), runtime->Count());
  made->SetRotated(runtime->Rotated());
  made->SetGridPosition(runtime->GridX(), runtime->GridY());
  return made;
}

}  // namespace game
