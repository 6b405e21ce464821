/*
 * Builds character templates, equipment and runtimes in memory with predictable stats, and
 * supplies a trait that records its hook calls. Templates and equipment go into the kit's own list
 * as they are made, while items and runtimes belong to the caller. A kit therefore has to outlive
 * the runtimes that use its assets. The recording trait shares its journal with the test, which
 * can read the order of calls from it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/ExperienceCurveSO.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game::testkit {

// Asset references are weak, so a kit owns everything the templates point to.
struct Kit {
  // One curve serves the templates of a kit, so changing it affects those made earlier too.
  std::shared_ptr<ExperienceCurveSO> curve = std::make_shared<ExperienceCurveSO>();
  std::vector<std::shared_ptr<eng::Asset>> keep;

  std::shared_ptr<CharacterStatTemplateSO> Template(const std::string& id = "hero",
                                                    bool withCurve = true) {
    auto t = std::make_shared<CharacterStatTemplateSO>();
    t->id = id;
    t->CharacterID = id;
    t->CharacterName = "名字" + id;
    // The default dodge rate is 0.1; zero keeps a test hit from being dodged by chance.
    t->BaseDodgeRate = 0.0f;
    t->BaseCriticalRate = 0.0f;
    // Left unset, the runtime uses the fallback need it was constructed with.
    if (withCurve) t->ExperienceCurve.Set(curve);
    keep.push_back(t);
    return t;
  }

  std::shared_ptr<EquipmentData> Equipment(const std::string& itemId, ItemSubType subType,
                                           std::vector<ItemStatBonus> bonuses = {}) {
    auto d = std::make_shared<EquipmentData>();
    d->id = itemId;
    d->itemID = itemId;
    d->itemType = ItemType::Equipment;
    d->itemSubType = subType;
    d->StatBonuses = std::move(bonuses);
    keep.push_back(d);
    return d;
  }

  std::shared_ptr<EquipItemRuntime> Item(const std::shared_ptr<EquipmentData>& data) {
    return std::make_shared<EquipItemRuntime>(data, 1);
  }

  // Uses nothing from the kit, so it can be called without one. It starts with no experience and a
  // fallback need of 100, and a skillLevel of 0 leaves the choice to the template.
  static std::shared_ptr<CharacterRuntime> Runtime(
      const std::shared_ptr<CharacterStatTemplateSO>& t, int level = 1, int skillLevel = 0) {
    return std::make_shared<CharacterRuntime>(t, t->CharacterName, level, 0, 100,
                                              std::vector<TeamSkill>{}, skillLevel);
  }
};

inline ItemStatBonus Bonus(StatType stat, float value, StatModType type = StatModType::Flat) {
  ItemStatBonus b;
  b.TargetStat = stat;
  b.Value = value;
  b.statModType = type;
  return b;
}

// Writes every hook call into a shared journal; optionally adds a permanent Attack modifier
// tagged with its source key while applied.
class RecordingTrait : public CharacterTraitDefinitionSO {
 public:
  RecordingTrait(std::string traitIdText, std::shared_ptr<std::vector<std::string>> journalLog,
                 float attackBonus = 0.0f)
      : journal(std::move(journalLog)), bonus(attackBonus) {
    // Assigned in the body because an inherited member cannot appear in the initializer list.
    traitId = std::move(traitIdText);
  }

  std::shared_ptr<std::vector<std::string>> journal;
  float bonus;
  float damageScale = 1.0f;

  // Hooks are const, yet they can append because only the pointer is const here, not the vector it
  // points to. The journal must not be null.
  void Note(const std::string& what) const { journal->push_back(what + ":" + traitId); }

  void OnApplied(CharacterRuntime& runtime, const std::string& key) const override {
    journal->push_back("applied:" + key);
    if (bonus != 0.0f)
      runtime.Stats()->Attack.AddModifier(std::make_shared<StatModifier>(
          bonus, StatModType::Flat, StatModDuration::Permanent, StatModSourceType::Talent, key));
  }
  void OnRemoved(CharacterRuntime& runtime, const std::string& key) const override {
    journal->push_back("removed:" + key);
    // Removes by the same key that tagged the modifier, so a bonus applied under another key
    // stays.
    runtime.Stats()->Attack.RemoveAllModifiersFromSource(key);
  }
  void OnBattleStarted(CharacterRuntime&) const override { Note("started"); }
  void OnBattleEnded(CharacterRuntime&) const override { Note("ended"); }
  void OnBeforePrimarySkillCast(CharacterRuntime&, SkillContext&) const override {
    Note("before-cast");
  }
  void OnAfterPrimarySkillCast(CharacterRuntime&, SkillContext&, DamageResult) const override {
    Note("after-cast");
  }
  void OnBeforeTakeDamage(CharacterRuntime&, DamageInfo& info) const override {
    Note("before-damage");
    // info is a reference, so the scaled value goes back to the caller: 40 with a scale of 0.5
    // leaves 20.
    info.BaseDamage *= damageScale;
  }
  void OnAfterTakeDamage(CharacterRuntime&, const DamageInfo& info,
                         const DamageResult& result) const override {
    // The cast drops the fraction, so 12.9 is recorded as 12, and a lethal hit gets :died at the
    // end.
    journal->push_back("after-damage:" + traitId + ":" + std::to_string(int(info.BaseDamage)) +
                       (result.TargetDied ? ":died" : ""));
  }
  void OnKilledTarget(CharacterRuntime&, const std::shared_ptr<CharacterRuntime>& target,
                      SkillContext&, const DamageResult&) const override {
    // The entry names the target first and this trait after the colon; target must not be null.
    Note("killed-" + target->CharacterId());
  }
};

}  // namespace game::testkit
