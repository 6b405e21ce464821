/*
 * Holds the rules state of one character: stats, level, equipment, skill level, traits and timed
 * states. Bonuses are put on stats under a source id and taken off by that id, while the trait
 * list is thrown away and rebuilt from template, default weapon and equipment whenever equipment
 * changes or the level is reset. Changes that may move the health or mana maximum run inside a
 * sync that keeps the filled share. Damage, casts and battle start or end pass through the active
 * traits' hooks, and the recovery state is derived again after health or liveness changes.
 */
#include "game/Characters/CharacterRuntime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Text.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/SkillContext.h"
#include "game/Characters/SkillDefinitionSO.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

namespace {

// Names the stats that flat growth must not round to whole numbers; a value such as 0.15 would
// otherwise become 0.
bool IsPercentLike(StatType type) {
  switch (type) {
    case StatType::AttackSpeedMultiplier:
    case StatType::CriticalRate:
    case StatType::CriticalDamage:
    case StatType::LifeSteal:
    case StatType::DodgeRate:
      return true;
    default:
      return false;
  }
}

void AddBonusModifiers(CharacterStats& stats, const std::vector<ItemStatBonus>& bonuses,
                       const std::string& sourceId) {
  // These bonuses are taken off again by source id, so without a usable id nothing is added.
  if (bonuses.empty() || eng::Text::IsBlank(sourceId)) return;
  for (const auto& bonus : bonuses) {
    CharacterStat* stat = stats.GetStat(bonus.TargetStat);
    if (!stat) continue;
    stat->AddModifier(std::make_shared<StatModifier>(bonus.Value, bonus.statModType,
                                                     StatModDuration::Permanent,
                                                     StatModSourceType::Equipment, sourceId));
  }
}

// NaN fails the comparison and comes out as 0 too, whereas std::max(v, 0.0f) would pass it on.
float FloorAtZero(float v) { return v > 0.0f ? v : 0.0f; }

// Equal finite values are always approximately equal; checked first because this runs for every
// unit every frame and the general test calls into libm.
bool SameMaximum(float a, float b) {
  // The subtraction tests for finiteness: infinity minus infinity is NaN, so equal infinities do
  // not take the short way and go to the general test.
  return (a == b && a - a == 0.0f) || eng::Mathf::Approximately(a, b);
}

// Keeps the filled share: 50 of 100 becomes 75 when the maximum rises to 150. With an old maximum
// of 0 there is no share, so the amount itself is kept and capped: 30 under a new maximum of 20
// gives 20.
float ScaleToMaximum(float current, float oldMax, float newMax) {
  if (newMax <= 0.0f) return 0.0f;
  const float p = FloorAtZero(oldMax);
  const float c = FloorAtZero(current);
  const float value = p > 0.0f ? newMax * eng::Mathf::Clamp01(c / p) : c;
  return eng::Mathf::Clamp(value, 0.0f, newMax);
}

std::vector<std::shared_ptr<const CharacterTraitDefinitionSO>> ToConstList(
    const std::vector<eng::AssetRef<CharacterTraitDefinitionSO>>& refs) {
  std::vector<std::shared_ptr<const CharacterTraitDefinitionSO>> out;
  out.reserve(refs.size());
  // Empty references stay in the list as null. RegisterTraits skips them, and the index it builds
  // into each key remains the authored position.
  for (const auto& ref : refs) out.push_back(ref.get());
  return out;
}

std::vector<std::shared_ptr<const CharacterTraitDefinitionSO>> ToConstList(
    const std::vector<std::shared_ptr<CharacterTraitDefinitionSO>>& list) {
  return {list.begin(), list.end()};
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
  // Added in 64 bits, so a sum beyond the 32-bit range stops at its limit instead of overflowing,
  // which is undefined for signed integers.
  const int64_t sum = int64_t{a} + int64_t{b};
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace

CharacterRuntime::CharacterRuntime(std::shared_ptr<const CharacterStatTemplateSO> tmpl,
                                   std::string name, int32_t startLevel, int32_t startExperience,
                                   int32_t startNeed, std::vector<TeamSkill> skills,
                                   int32_t requestedSkillLevel)
    : characterTemplate_(std::move(tmpl)) {
  if (!characterTemplate_) {
    throw std::invalid_argument("CharacterRuntime: argument 'template' must not be null");
  }
  stats_ = std::make_unique<CharacterStats>(*characterTemplate_);
  // Comes before Refill(), so the character starts full at maxima that already include the default
  // weapon.
  ApplyDefaultWeaponModifiers();
  Refill();

  characterId_ = characterTemplate_->CharacterID;
  // A blank name falls back to the template's id.
  characterName_ = eng::Text::IsBlank(name) ? characterTemplate_->CharacterID : std::move(name);
  level_ = std::max(startLevel, 1);
  currentExperience_ = std::max(startExperience, 0);
  experienceToNextLevel_ = NeedFor(level_, startNeed);
  // Kept for ResetToLevel, which starts again from this need when the template has no curve.
  initialExperienceNeed_ = experienceToNextLevel_;

  // The first match decides: an explicit request, then 0 for the ids of the rule below, then the
  // template's level, then 1. With no request, "P_003" starts at 0 even if its template says 2.
  // The id must therefore be set before this point.
  if (requestedSkillLevel > 0) {
    primarySkillLevel_ = std::min(requestedSkillLevel, kMaxPrimarySkillLevel);
  } else if (IsIndependentPlayerSkillCharacterId(characterId_)) {
    primarySkillLevel_ = 0;
  } else if (characterTemplate_->PrimarySkillConfig.level > 0) {
    primarySkillLevel_ =
        std::min(characterTemplate_->PrimarySkillConfig.level, kMaxPrimarySkillLevel);
  } else {
    primarySkillLevel_ = 1;
  }
  teamSkills_ = std::move(skills);
  isAlive_ = true;
  isActive_ = false;

  RefreshRecoveryState();
  // Comes last because trait hooks receive this object and may read any of the state set above.
  RebuildTraitState();
}

CharacterRuntime::~CharacterRuntime() = default;

// ---------------------------------------------------------------- level and experience

int32_t CharacterRuntime::NeedFor(int32_t forLevel, int32_t fallback) const {
  if (const auto curve = characterTemplate_->ExperienceCurve.get()) {
    return curve->GetExpToNextLevel(forLevel);
  }
  // At least 1, so each pass of the loop in AddExperience spends something; a need of 0 would
  // raise the level up to the limit for nothing.
  return fallback < 2 ? 1 : fallback;
}

bool CharacterRuntime::IsAtLevelCap() const {
  const auto curve = characterTemplate_->ExperienceCurve.get();
  return curve && curve->MaxLevel > 0 && level_ >= curve->MaxLevel;
}

int32_t CharacterRuntime::LevelLimit() const {
  const auto curve = characterTemplate_->ExperienceCurve.get();
  if (curve && curve->MaxLevel > 0) return curve->MaxLevel;
  // Gives characters without a curve cap a finite limit too, which bounds the level-up loops in
  // AddExperience and ResetToLevel.
  return kUncappedLevelCeiling;
}

void CharacterRuntime::AddExperience(int32_t amount) {
  // Experience offered to a dead character or to one at its limit is dropped, not stored.
  if (amount <= 0 || !isAlive_ || IsAtLevelCap() || level_ >= LevelLimit()) return;
  currentExperience_ = SaturatingAdd(currentExperience_, amount);
  // One gain can cover several levels: with 50 held, a constant need of 100 and a gain of 230, the
  // total of 280 buys two levels and leaves 80. Once the limit is reached the rest stays as it is.
  while (currentExperience_ >= experienceToNextLevel_ && isAlive_ && level_ < LevelLimit()) {
    // Has to be subtracted before the level-up, which replaces the need with that of the next
    // level.
    currentExperience_ -= experienceToNextLevel_;
    LevelUpOnce();
  }
}

void CharacterRuntime::LevelUpOnce() {
  level_ += 1;
  // The old need is the fallback, so without a curve each level costs the same as the one before.
  experienceToNextLevel_ = NeedFor(level_, experienceToNextLevel_);
  ApplyGrowth(level_);
  Refill();
  RefreshRecoveryState();
}

// Raises base values by the template's growth rules for reaching newLevel. It adds one level's
// worth, so a jump over several levels has to call it once per level, as LevelUpOnce does.
void CharacterRuntime::ApplyGrowth(int32_t newLevel) {
  const auto& growths = characterTemplate_->LevelUpGrowths;
  if (growths.empty()) return;
  // Integer division makes the factor move in steps of five levels: with a scale of 0.1, levels 1
  // to 4 use 1.0, levels 5 to 9 use 1.1 and level 12 uses 1.2.
  const float scale =
      1.0f + characterTemplate_->GrowthScalePer5Levels * static_cast<float>(newLevel / 5);
  for (const auto& rule : growths) {
    CharacterStat* stat = stats_->GetStat(rule.StatType);
    if (!stat) continue;
    // Percent growth is taken from the template's base value, not the grown one, so it does not
    // compound: 0.1 of a base of 200 is 20 at each level, before the scale.
    const float amount = rule.GrowthType == GrowthValueType::Percent
                             ? rule.Value * characterTemplate_->GetBaseValue(rule.StatType)
                             : rule.Value;
    const float increment = scale * amount;
    // Only whole points reach the stat and the fraction waits for the next level: steps of 0.4 add
    // 0, 0 and then 1, with 0.2 kept. A negative step works the same way through floor: -0.3 takes
    // off 1 and keeps 0.7. The remainder belongs to the stat, so rules for the same stat share it.
    if (rule.UseIntegerStep) {
      float& remainder = growthRemainders_[static_cast<std::size_t>(rule.StatType)];
      const float total = increment + remainder;
      const float whole = std::floor(total);
      remainder = total - whole;
      if (whole != 0.0f) stat->BaseValue += whole;
    } else {
      stat->BaseValue += increment;
    }
    // Rounds the whole base value, not just the step. A flat step of 0.4 on a base of 10 is
    // therefore lost unless UseIntegerStep collects it. Ties go to the even number, so 2.5 becomes
    // 2.
    if (rule.GrowthType == GrowthValueType::Flat && !IsPercentLike(rule.StatType)) {
      stat->BaseValue = eng::Mathf::RoundHalfEven(stat->BaseValue);
    }
  }
}

// Reads the maxima with their modifiers, so bonuses that should count have to be on the stats
// beforehand.
void CharacterRuntime::Refill() {
  stats_->CurrentHealth = stats_->MaxHealth.GetValue();
  stats_->CurrentMana = stats_->MaxMana.GetValue();
}

// Rebuilds the stats from the template and replays the level-ups one by one, so growth and its
// remainders come out as if the levels had been earned in order. Equipment and skill level stay;
// experience goes back to 0.
void CharacterRuntime::ResetToLevel(int32_t targetLevel) {
  const int32_t cap = LevelLimit();
  const auto curve = characterTemplate_->ExperienceCurve.get();
  // A curve's own cap shortens the target silently; the warning is only for characters without
  // one.
  if (targetLevel > cap && !(curve && curve->MaxLevel > 0)) {
    eng::Log::Warning("[CharacterRuntime] " + characterId_ + ": level " +
                      std::to_string(targetLevel) + " is beyond the uncapped ceiling; using " +
                      std::to_string(cap));
  }

  // The new object carries none of the old modifiers, temporary ones included. Default weapon and
  // equipment bonuses are therefore added again below, and trait modifiers return through the
  // rebuild near the end.
  stats_ = std::make_unique<CharacterStats>(*characterTemplate_);
  growthRemainders_.fill(0.0f);
  // Looks at the equipment, which is still in place, and so adds nothing while a weapon is worn.
  ApplyDefaultWeaponModifiers();
  Refill();

  level_ = 1;
  currentExperience_ = 0;
  experienceToNextLevel_ = NeedFor(1, initialExperienceNeed_);

  for (const auto& item : equipments_) {
    if (!item || !item->EquipData()) continue;
    AddBonusModifiers(*stats_, item->GetAllBonuses(), item->EquipData()->itemID);
  }

  // Tested before subtracting so the lowest integer cannot wrap.
  const int32_t steps = targetLevel <= 1 ? 0 : std::min(targetLevel, cap) - 1;
  // Level 1 takes no step. A target of 5 under a cap of 3 gives 2 steps and ends at level 3.
  for (int32_t i = 0; i < steps; ++i) LevelUpOnce();

  RefreshRecoveryState();
  RebuildTraitState();

  // The refills above must not bring a dead character back to health.
  if (!isAlive_) {
    stats_->CurrentHealth = 0.0f;
    RefreshRecoveryState();
  }
}

// Loads saved values over a fresh reset. The saved recovery state is taken but not used, because
// it follows from health and liveness and is derived at the end.
void CharacterRuntime::RestorePersistentState(int32_t targetLevel, int32_t savedExperience,
                                              int32_t savedNeed, float savedHealth, float savedMana,
                                              bool savedIsAlive, CharacterRecoveryState) {
  // Must come first, since it clears the experience and refills health and mana; values written
  // earlier would be lost.
  ResetToLevel(targetLevel);
  currentExperience_ = std::max(savedExperience, 0);
  experienceToNextLevel_ = NeedFor(level_, savedNeed);
  if (stats_) {
    const float maxHealth = FloorAtZero(stats_->MaxHealth.GetValue());
    const float maxMana = FloorAtZero(stats_->MaxMana.GetValue());
    // NaN needs its own test because std::clamp would let it through: its comparisons are all
    // false for NaN.
    stats_->CurrentHealth =
        std::isnan(savedHealth) ? 0.0f : std::clamp(savedHealth, 0.0f, maxHealth);
    stats_->CurrentMana = std::isnan(savedMana) ? 0.0f : std::clamp(savedMana, 0.0f, maxMana);
    isAlive_ = savedIsAlive;
    // Brings the two saved values into agreement: alive with 0 health loads as dead, and dead with
    // 40 health loads with 0.
    if (stats_->CurrentHealth <= 0.0f) {
      isAlive_ = false;
      stats_->CurrentHealth = 0.0f;
    }
    if (!isAlive_) stats_->CurrentHealth = 0.0f;
  } else {
    isAlive_ = savedIsAlive;
  }
  isActive_ = false;
  RefreshRecoveryState();
}

// ---------------------------------------------------------------- health

template <class F>
void CharacterRuntime::ForEachActiveTrait(F&& f) {
  // Hooks may add modifiers or states while we walk; index and size are re-read every step and
  // the definition is held for the call.
  for (std::size_t i = 0; i < traitEntries_.size(); ++i) {
    if (!traitEntries_[i].IsActive || !traitEntries_[i].Definition) continue;
    const auto definition = traitEntries_[i].Definition;
    // Copied because a hook that changes equipment makes the list of entries anew, which would
    // leave a reference dangling.
    const std::string sourceKey = traitEntries_[i].SourceKey;
    f(*definition, sourceKey);
  }
}

// Runs the before hooks, lets the stats take the damage, settles life and recovery state, and only
// then runs the after hooks, which so see the outcome. A character that is already dead returns a
// default result and triggers no hook.
DamageResult CharacterRuntime::TakeDamage(const DamageInfo& info) {
  if (!isAlive_) return DamageResult{};
  // Hooks and stats share this one copy, so the caller's info stays as it was given.
  DamageInfo copy = info;
  ForEachActiveTrait([&](const CharacterTraitDefinitionSO& t, const std::string&) {
    t.OnBeforeTakeDamage(*this, copy);
  });
  DamageResult result = stats_->TakeDamage(copy);
  if (stats_->CurrentHealth <= 0.0f) {
    isAlive_ = false;
    isActive_ = false;
  }
  RefreshRecoveryState();
  result.TargetDied = !isAlive_;
  ForEachActiveTrait([&](const CharacterTraitDefinitionSO& t, const std::string&) {
    t.OnAfterTakeDamage(*this, copy, result);
  });
  return result;
}

void CharacterRuntime::TakeDamage(float damage) { TakeDamage(DamageInfo::Plain(damage)); }

void CharacterRuntime::Heal(float amount) {
  // Healing does not revive; RecoverFromSeriousInjury is the way back for a dead character.
  if (!isAlive_) return;
  stats_->Heal(amount);
  RefreshRecoveryState();
}

// Brings an injured or dead character back with the given health but leaves it inactive. It
// returns false and changes nothing if the amount is not positive, the maximum is not above 0 or
// the character is not injured.
bool CharacterRuntime::RecoverFromSeriousInjury(float health) {
  if (!stats_) return false;
  const float maxHealth = stats_->MaxHealth.GetValue();
  // Written as a negated comparison so that NaN is refused as well.
  if (!(health > 0.0f) || maxHealth <= 0.0f) return false;
  const bool injured = recoveryState_ == CharacterRecoveryState::SeriouslyInjured || !isAlive_ ||
                       stats_->CurrentHealth <= 0.0f;
  if (!injured) return false;
  // Gives at least 1 health: 0.3 with a maximum of 50 becomes 1. If the maximum itself is below 1,
  // say 0.5, the next line brings the result down to 0.5.
  stats_->CurrentHealth = eng::Mathf::Clamp(health, 1.0f, std::max(maxHealth, 1.0f));
  if (stats_->CurrentHealth > maxHealth) stats_->CurrentHealth = maxHealth;
  isAlive_ = true;
  isActive_ = false;
  recoveryState_ = CharacterRecoveryState::Normal;
  return true;
}

// Derives the state from maximum, liveness and health instead of setting it by event, so calling
// it again does no harm. A character whose maximum health is not above 0 counts as normal, even
// when dead.
void CharacterRuntime::RefreshRecoveryState() {
  if (!stats_) return;
  const bool injured =
      stats_->MaxHealth.GetValue() > 0.0f && (!isAlive_ || stats_->CurrentHealth <= 0.0f);
  recoveryState_ =
      injured ? CharacterRecoveryState::SeriouslyInjured : CharacterRecoveryState::Normal;
}

void CharacterRuntime::UpdateTemporaryModifiers(float deltaTime) {
  if (TemporaryModifierUpdateIsIdle()) return;
  // Runs for every unit every frame, and most carry no temporary modifier: then no maximum can
  // move, and with finite maxima the sync below comes down to its clamps at an unchanged
  // maximum, done here in the same order on the same floats.
  if (stats_ && !stats_->HasTemporaryModifiers()) {
    CharacterStats& stats = *stats_;
    const float maxHealth = stats.MaxHealth.GetValue();
    const float maxMana = stats.MaxMana.GetValue();
    // Infinite or NaN maxima leave the short way and take the general one below.
    if (std::isfinite(maxHealth) && std::isfinite(maxMana)) {
      stats.ClampToMaxima(maxHealth, maxMana);  // the stats' update, with nothing to age
      if (!timedStates_.empty()) AgeTimedStates(deltaTime);
      stats.CurrentHealth = eng::Mathf::Clamp(stats.CurrentHealth, 0.0f, FloorAtZero(maxHealth));
      stats.CurrentMana = eng::Mathf::Clamp(stats.CurrentMana, 0.0f, FloorAtZero(maxMana));
      // RefreshRecoveryState() for a living unit whose maximum was just read.
      recoveryState_ = maxHealth > 0.0f && stats.CurrentHealth <= 0.0f
                           ? CharacterRecoveryState::SeriouslyInjured
                           : CharacterRecoveryState::Normal;
      // Taken last, when both clamps and the recovery state have their final values for this
      // frame.
      settled_ = Settled(stats, maxHealth, maxMana, recoveryState_);
      return;
    }
  }
  // An expiring modifier can lower a maximum, so the share is kept around it: 60 of 120 becomes 50
  // when the maximum falls back to 100.
  SyncResourceRatiosAround([&] {
    stats_->UpdateTemporaryModifiers(deltaTime);
    AgeTimedStates(deltaTime);
  });
}

void CharacterRuntime::ApplyPassiveResourceRatioSync(const std::function<void()>& changeAction) {
  // Calling an empty std::function would throw, so it is turned away here.
  if (!changeAction) return;
  SyncResourceRatiosAround(changeAction);
}

template <class F>
void CharacterRuntime::SyncResourceRatiosAround(F&& changeAction) {
  // Notes health, mana and their maxima, runs the change and compares. If a maximum stayed the
  // same, the amount is left as the change made it, within its limits. If it moved, the amount is
  // worked out from this snapshot, so 80 of 100 becomes 120 of 150 and whatever the change itself
  // did to the amount is replaced.
  ResourceRatioSnapshot before;
  if (stats_) {
    before.maxHealth = FloorAtZero(stats_->MaxHealth.GetValue());
    before.currentHealth = FloorAtZero(stats_->CurrentHealth);
    before.maxMana = FloorAtZero(stats_->MaxMana.GetValue());
    before.currentMana = FloorAtZero(stats_->CurrentMana);
  }
  changeAction();
  if (!stats_) return;
  const float maxHealth = FloorAtZero(stats_->MaxHealth.GetValue());
  if (SameMaximum(maxHealth, before.maxHealth)) {
    stats_->CurrentHealth = eng::Mathf::Clamp(stats_->CurrentHealth, 0.0f, maxHealth);
  } else {
    // A dead character stays at 0 whatever its new maximum; mana is scaled for the dead as well.
    stats_->CurrentHealth =
        isAlive_ ? ScaleToMaximum(before.currentHealth, before.maxHealth, maxHealth) : 0.0f;
  }
  const float maxMana = FloorAtZero(stats_->MaxMana.GetValue());
  if (SameMaximum(maxMana, before.maxMana)) {
    stats_->CurrentMana = eng::Mathf::Clamp(stats_->CurrentMana, 0.0f, maxMana);
  } else {
    stats_->CurrentMana = ScaleToMaximum(before.currentMana, before.maxMana, maxMana);
  }
  if (!isAlive_) stats_->CurrentHealth = 0.0f;
  RefreshRecoveryState();
}

std::optional<CharacterClass> CharacterRuntime::HolderTemplateClass() const {
  if (!characterTemplate_) return std::nullopt;
  return characterTemplate_->ClassId;
}

// ---------------------------------------------------------------- equipment

bool CharacterRuntime::HasEquippedWeapon() const {
  return std::any_of(equipments_.begin(), equipments_.end(), [](const auto& item) {
    return item && item->EquipData() && item->EquipData()->itemSubType == ItemSubType::Weapon;
  });
}

// The prefix keeps the default weapon's bonuses apart from those of the same item worn as
// equipment, which use the bare item id. The result is empty when no default weapon counts.
std::string CharacterRuntime::DefaultWeaponSourceId() const {
  const auto weapon = characterTemplate_->CountingDefaultWeapon();
  return weapon ? std::string(DefaultWeaponSourcePrefix) + weapon->itemID : std::string();
}

void CharacterRuntime::ApplyDefaultWeaponModifiers() {
  const auto weapon = characterTemplate_->CountingDefaultWeapon();
  if (!weapon || HasEquippedWeapon()) return;
  const std::string sourceId = DefaultWeaponSourceId();
  // Taking off the same source first keeps repeated calls from stacking the bonuses.
  RemoveModifiersFromAllStats(sourceId);
  AddBonusModifiers(*stats_, weapon->StatBonuses, sourceId);
}

void CharacterRuntime::RemoveDefaultWeaponModifiers() {
  const std::string sourceId = DefaultWeaponSourceId();
  if (!sourceId.empty()) RemoveModifiersFromAllStats(sourceId);
}

void CharacterRuntime::RemoveModifiersFromAllStats(const std::string& sourceId) {
  stats_->ForEachStat([&](CharacterStat& s) { s.RemoveAllModifiersFromSource(sourceId); });
}

// Removes each worn item of the given subtype together with its stat bonuses. Traits are left
// alone, so callers have to rebuild them afterwards.
void CharacterRuntime::UnequipSubTypeOf(const EquipmentData& data) {
  const ItemSubType subType = data.itemSubType;
  // Walks backwards, so an erase does not shift items that are still to be visited.
  for (std::size_t i = equipments_.size(); i-- > 0;) {
    const auto& item = equipments_[i];
    if (!item || !item->EquipData() || item->EquipData()->itemSubType != subType) continue;
    // Has to happen before the erase, because item refers into the vector.
    RemoveModifiersFromAllStats(item->EquipData()->itemID);
    equipments_.erase(equipments_.begin() + static_cast<std::ptrdiff_t>(i));
    ++equipmentChanges_;
  }
}

// Each subtype acts as one slot: what is worn there comes off before the new item goes on.
// Equipment without data is ignored.
void CharacterRuntime::AddEquipment(const std::shared_ptr<EquipItemRuntime>& equipment) {
  if (!equipment || !equipment->EquipData()) return;
  const auto data = equipment->EquipData();
  ApplyPassiveResourceRatioSync([&] {
    UnequipSubTypeOf(*data);
    // A worn weapon takes the place of the default one, so the two sets of bonuses do not add up.
    if (data->itemSubType == ItemSubType::Weapon) RemoveDefaultWeaponModifiers();
    equipments_.push_back(equipment);
    ++equipmentChanges_;
    AddBonusModifiers(*stats_, equipment->GetAllBonuses(), data->itemID);
    // Inside the sync, so that health and mana also follow maxima changed by trait hooks.
    RebuildTraitState();
  });
}

// The argument only names the subtype; the item taken off may be a different one.
void CharacterRuntime::RemoveEquipmentWithSameType(
    const std::shared_ptr<EquipItemRuntime>& equipment) {
  if (!equipment || !equipment->EquipData()) return;
  const auto data = equipment->EquipData();
  ApplyPassiveResourceRatioSync([&] {
    UnequipSubTypeOf(*data);
    // Works only after the unequip, because the default weapon is refused while a weapon is worn.
    if (data->itemSubType == ItemSubType::Weapon) ApplyDefaultWeaponModifiers();
    RebuildTraitState();
  });
}

// ---------------------------------------------------------------- primary skill level

std::shared_ptr<SkillDefinitionSO> CharacterRuntime::PrimarySkillDefinition() const {
  return characterTemplate_->PrimarySkillConfig.definition.get();
}

// Tells only whether a higher skill level exists; character level and gold are not looked at.
bool CharacterRuntime::CanUpgradePrimarySkill() const {
  const auto skill = PrimarySkillDefinition();
  return skill && primarySkillLevel_ < skill->GetMaxAvailableLevel();
}

bool CharacterRuntime::TryGetPrimarySkillUpgradeRequirement(int32_t& costGold,
                                                            int32_t& requiredCharacterLevel) const {
  // Both outputs are set before the first return, so a caller reads 0 and 1 when there is no
  // skill.
  costGold = 0;
  requiredCharacterLevel = 1;
  const auto skill = PrimarySkillDefinition();
  if (!skill) return false;
  return skill->TryGetUpgradeRequirement(primarySkillLevel_, requiredCharacterLevel, costGold);
}

bool CharacterRuntime::TryGetPrimarySkillUpgradeCostGold(int32_t& costGold) const {
  int32_t requiredLevel = 1;
  return TryGetPrimarySkillUpgradeRequirement(costGold, requiredLevel);
}

// Raises the skill by one level if the skill has a next one and the character level is high
// enough. The cost is read but not charged here, so payment rests with the caller.
bool CharacterRuntime::TryUpgradePrimarySkillLevel() {
  const auto skill = PrimarySkillDefinition();
  if (!skill) return false;
  const int32_t highest = skill->GetMaxAvailableLevel();
  if (primarySkillLevel_ >= highest) return false;
  int32_t costGold = 0;
  int32_t requiredLevel = 1;
  if (!skill->TryGetUpgradeRequirement(primarySkillLevel_, requiredLevel, costGold)) return false;
  if (level_ < requiredLevel) return false;
  primarySkillLevel_ = std::clamp(primarySkillLevel_ + 1, 0, highest);
  return true;
}

void CharacterRuntime::RestorePrimarySkillLevel(int32_t value) {
  const auto skill = PrimarySkillDefinition();
  // 0 is allowed, as some characters start there. The upper end is the skill's own highest level,
  // or the general maximum when the template has no skill.
  primarySkillLevel_ =
      std::clamp(value, 0, skill ? skill->GetMaxAvailableLevel() : kMaxPrimarySkillLevel);
}

// ---------------------------------------------------------------- primary skill id rule

bool CharacterRuntime::IsIndependentPlayerSkillCharacterId(std::string_view id) {
  // Accepts exactly p_001 to p_006, with the letter in either case: "P_004" passes, "p_007" and
  // "p_0010" do not. The length test also ensures that id[4] exists.
  if (eng::Text::IsBlank(id) || id.size() != 5) return false;
  if (!eng::Text::StartsWithIgnoreCase(id, "p_00")) return false;
  const char last = id[4];
  return last >= '1' && last <= '6';
}

// ---------------------------------------------------------------- traits

void CharacterRuntime::RegisterTraits(
    const std::vector<std::shared_ptr<const CharacterTraitDefinitionSO>>& traits,
    const std::string& sourceId) {
  for (std::size_t i = 0; i < traits.size(); ++i) {
    const auto& trait = traits[i];
    if (!trait) continue;
    // The index keeps keys apart when one source lists the same trait twice: "sword|0|x" and
    // "sword|1|x".
    std::string sourceKey = sourceId + "|" + std::to_string(i) + "|" + trait->traitId;
    // Decided at registration. A trait that is not available stays in the list as inactive and
    // receives no hooks.
    const bool active = trait->IsAvailableFor(this);
    // Stored before OnApplied runs, so a hook that walks the traits already finds this one.
    traitEntries_.emplace_back(trait, sourceId, sourceKey, active);
    if (active) trait->OnApplied(*this, sourceKey);
  }
}

// Takes the present traits off and registers them again from template, default weapon and
// equipment. The order matters: the policy override added last wins, so equipment outranks the
// template.
void CharacterRuntime::RebuildTraitState() {
  // A hook that starts another rebuild would interleave two registrations; refuse it.
  if (rebuildingTraits_) {
    eng::Log::Warning("[CharacterRuntime] " + characterId_ +
                      ": trait rebuild from inside a hook ignored");
    return;
  }
  rebuildingTraits_ = true;
  // Clears the flag on each way out, even when a hook throws; left set, it would block later
  // rebuilds.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{rebuildingTraits_};

  // Runs while the entries still exist, so each trait can undo its work under the key it was
  // applied with.
  ForEachActiveTrait([&](const CharacterTraitDefinitionSO& t, const std::string& key) {
    t.OnRemoved(*this, key);
  });
  traitEntries_.clear();
  policyOverrides_.clear();
  // Comes before the registrations, so traits start from the template's ranges, cast chance and
  // target policy and do not build on what earlier ones set.
  ResetBattleBehaviorFromTemplate();

  RegisterTraits(ToConstList(characterTemplate_->CharacterTraits),
                 std::string(TemplateTraitsSourceId));

  const auto weapon = characterTemplate_->CountingDefaultWeapon();
  // Default weapon traits follow the same rule as its stat bonuses: they count only while no
  // weapon is worn.
  if (weapon && !HasEquippedWeapon() && !weapon->TraitBonuses.empty()) {
    RegisterTraits(ToConstList(weapon->TraitBonuses), DefaultWeaponSourceId());
  }

  // Walks a copy, because a hook may change the equipment in the middle of the loop.
  const auto equipped = equipments_;
  for (const auto& item : equipped) {
    if (!item || !item->EquipData()) continue;
    const auto traits = item->GetAllTraitDefinitions();
    if (!traits.empty()) RegisterTraits(ToConstList(traits), item->EquipData()->itemID);
  }
}

void CharacterRuntime::NotifyBeforePrimarySkillCast(SkillContext& context) {
  ForEachActiveTrait([&](const CharacterTraitDefinitionSO& t, const std::string&) {
    t.OnBeforePrimarySkillCast(*this, context);
  });
}

void CharacterRuntime::NotifyAfterPrimarySkillCast(SkillContext& context,
                                                   const DamageResult& result) {
  const CharacterBase* target = context.target.Get();
  // Without a target in the context there is no runtime to pass, so the cast hooks still run but
  // no kill is counted.
  NotifyAfterPrimarySkillCast(context, result, target ? target->Runtime() : nullptr);
}

void CharacterRuntime::NotifyAfterPrimarySkillCast(
    SkillContext& context, const DamageResult& result,
    const std::shared_ptr<CharacterRuntime>& targetRuntime) {
  ForEachActiveTrait([&](const CharacterTraitDefinitionSO& t, const std::string&) {
    t.OnAfterPrimarySkillCast(*this, context, result);
  });
  if (!targetRuntime) return;
  // Counts as a kill if the result says so or if the target is dead by now, which covers a target
  // finished off by one of the hooks just run.
  if (!result.TargetDied && targetRuntime->IsAlive()) return;
  // Raised before the kill hooks, so the count they read includes this kill.
  battleKillCount_ += 1;
  ForEachActiveTrait([&](const CharacterTraitDefinitionSO& t, const std::string&) {
    t.OnKilledTarget(*this, targetRuntime, context, result);
  });
}

void CharacterRuntime::BeginBattleSession() {
  battleKillCount_ = 0;
  // Cleared before the hooks, so states that a trait adds at battle start remain.
  timedStates_.clear();
  ForEachActiveTrait(
      [&](const CharacterTraitDefinitionSO& t, const std::string&) { t.OnBattleStarted(*this); });
}

void CharacterRuntime::EndBattleSession() {
  // Only the timed states go; the kill count stays readable until the next battle begins.
  timedStates_.clear();
  ForEachActiveTrait(
      [&](const CharacterTraitDefinitionSO& t, const std::string&) { t.OnBattleEnded(*this); });
}

// ---------------------------------------------------------------- battle behaviour

void CharacterRuntime::ResetBattleBehaviorFromTemplate() {
  if (characterTemplate_) {
    if (stats_) {
      // Sets the base value only, so modifiers on the range still apply on top. An attack range is
      // at least 1, while a move range may be 0.
      stats_->AttackRange.BaseValue =
          static_cast<float>(std::max(characterTemplate_->BaseAttackRange, 1));
      stats_->MoveRange.BaseValue =
          static_cast<float>(std::max(characterTemplate_->BaseMoveRange, 0));
    }
    currentSkillCastChance_ = eng::Mathf::Clamp01(characterTemplate_->BaseSkillCastChance);
    currentTargetPolicy_ = characterTemplate_->BaseTargetPolicy;
  } else {
    currentSkillCastChance_ = 0.65f;
    currentTargetPolicy_ = BattleTargetPolicy::FrontlineFirst;
    if (stats_) {
      stats_->AttackRange.BaseValue = 1.0f;
      stats_->MoveRange.BaseValue = 1.0f;
    }
  }
}

void CharacterRuntime::BindCharacter(CharacterBase* unit) {
  ownerCharacter_ = eng::Ref<CharacterBase>(unit);
}

void CharacterRuntime::SetCurrentSkillCastChance(float value) {
  currentSkillCastChance_ = eng::Mathf::Clamp01(value);
}

// The modified value is rounded to a whole number, with ties going to the even one: 2.5 gives 2
// and 3.5 gives 4. The result is at least 1.
int32_t CharacterRuntime::CurrentAttackRange() const {
  if (!stats_) return 1;
  return std::max(eng::Mathf::RoundHalfEvenToInt(stats_->AttackRange.GetValue()), 1);
}

int32_t CharacterRuntime::CurrentMoveRange() const {
  if (!stats_) return 1;
  return std::max(eng::Mathf::RoundHalfEvenToInt(stats_->MoveRange.GetValue()), 0);
}

// Changes the base under the modifiers, so CurrentAttackRange may return another number. A trait
// rebuild sets the base back to the template's.
void CharacterRuntime::SetCurrentAttackRange(int32_t value) {
  if (stats_) stats_->AttackRange.BaseValue = static_cast<float>(std::max(value, 1));
}

void CharacterRuntime::SetCurrentMoveRange(int32_t value) {
  if (stats_) stats_->MoveRange.BaseValue = static_cast<float>(std::max(value, 0));
}

void CharacterRuntime::ConfigureSummonOnHitEffects(float dodgeDebuffPercent,
                                                   float dodgeDebuffDuration,
                                                   float ownerManaRestoreOnHit) {
  summonHitDodgeDebuffPercent_ = dodgeDebuffPercent;
  summonHitDodgeDebuffDuration_ = std::max(dodgeDebuffDuration, 0.0f);
  summonOwnerManaRestoreOnHit_ = std::max(ownerManaRestoreOnHit, 0.0f);
}

// ---------------------------------------------------------------- policy overrides

void CharacterRuntime::SetPrimarySkillTargetPolicyOverride(const std::string& sourceKey,
                                                           BattleTargetPolicy policy) {
  if (eng::Text::IsBlank(sourceKey)) return;
  for (auto& entry : policyOverrides_) {
    if (entry.SourceKey == sourceKey) {
      // Replaced in place, without moving to the end: after setting A, B and A again, B still
      // decides, and clearing B hands over to A.
      entry.Policy = policy;
      return;
    }
  }
  policyOverrides_.push_back({sourceKey, policy});
}

void CharacterRuntime::ClearPrimarySkillTargetPolicyOverride(const std::string& sourceKey) {
  if (eng::Text::IsBlank(sourceKey)) return;
  std::erase_if(policyOverrides_, [&](const auto& e) { return e.SourceKey == sourceKey; });
}

BattleTargetPolicy CharacterRuntime::GetPrimarySkillTargetPolicy() const {
  // The override added last wins; without one, the current target policy applies.
  return policyOverrides_.empty() ? currentTargetPolicy_ : policyOverrides_.back().Policy;
}

// ---------------------------------------------------------------- timed states

void CharacterRuntime::AddTimedState(const std::string& key, float durationSeconds) {
  if (eng::Text::IsBlank(key)) return;
  // NaN gets the minimum too. std::max would keep it, and a NaN duration would not expire, since
  // it does not compare as 0 or less.
  const float duration = std::isnan(durationSeconds) ? 0.01f : std::max(durationSeconds, 0.01f);
  for (auto& entry : timedStates_) {
    if (entry.Key == key) {
      // Adding a state again can lengthen it but not shorten it: with 3 seconds left, adding 2
      // keeps 3 and adding 5 gives 5.
      entry.RemainingDuration = std::max(entry.RemainingDuration, duration);
      return;
    }
  }
  timedStates_.push_back({key, duration});
}

float CharacterRuntime::GetTimedStateRemaining(std::string_view key) const {
  if (eng::Text::IsBlank(key)) return 0.0f;
  for (const auto& entry : timedStates_) {
    if (entry.Key == key) return std::max(entry.RemainingDuration, 0.0f);
  }
  return 0.0f;
}

void CharacterRuntime::RemoveTimedState(std::string_view key) {
  std::erase_if(timedStates_, [&](const auto& e) { return e.Key == key; });
}

void CharacterRuntime::AgeTimedStates(float deltaTime) {
  // A negative or NaN step counts as 0, so states do not gain time.
  const float dt = deltaTime > 0.0f ? deltaTime : 0.0f;
  // Goes from the back, so erasing an expired state does not skip the next one.
  for (std::size_t i = timedStates_.size(); i-- > 0;) {
    timedStates_[i].RemainingDuration -= dt;
    if (timedStates_[i].RemainingDuration <= 0.0f)
      timedStates_.erase(timedStates_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace game
