/*
 * Gives battle units their view components and connects the battle's hooks to them. Register puts
 * Install into the battle's services, makes the projectile view the launcher and routes skill
 * telegraphs to the caster's feedback component. Views are looked up on the unit's own game
 * object, so this code keeps no state of its own.
 */
#include "game/Battle/Views/BattleUnitViews.h"

#include "engine/core/GameObject.h"
#include "game/Battle/BattleManager.h"
#include "game/Battle/Views/BattleShootView.h"
#include "game/Battle/Views/BattleUnitMotion.h"
#include "game/Battle/Views/BattleUnitSummonSpawnView.h"
#include "game/Battle/Views/CharacterFeedback.h"
#include "game/Battle/Views/SkillProjectileView.h"
#include "game/Characters/CharacterBase.h"
#include "game/Skills/PrimarySkillCaster.h"

namespace game {

void BattleUnitViews::Install(eng::GameObject& unitObject, CharacterBase& unit) {
  // The lookup is by base type, so a unit that already carries another motion, shoot or spawn view
  // keeps it, and a repeated call adds no second one.
  if (!unitObject.GetComponent<BattleUnitMotionBase>()) unitObject.AddComponent<BattleUnitMotion>();
  if (!unitObject.GetComponent<BattleShootViewBase>()) unitObject.AddComponent<BattleShootView>();
  if (!unitObject.GetComponent<BattleSummonSpawnViewBase>())
    unitObject.AddComponent<BattleUnitSummonSpawnView>();
  FeedbackOf(unit);
}

CharacterFeedback& BattleUnitViews::FeedbackOf(CharacterBase& unit) {
  return unit.GetGameObject().GetOrAddComponent<CharacterFeedback>();
}

void BattleUnitViews::Register(BattleManager& battle) {
  battle.services.installUnitViews = [](eng::GameObject& object, CharacterBase& unit) {
    Install(object, unit);
  };
  SkillProjectileView::InstallAsLauncher();
  // Going through FeedbackOf means a telegraph also works on a unit that has no feedback component
  // yet.
  PrimarySkillCaster::SetTelegraphPlayer([](CharacterBase& unit) {
    CharacterFeedback& feedback = FeedbackOf(unit);
    feedback.PlaySkillTelegraph(feedback.GetSkillTelegraphDuration());
  });
}

}  // namespace game
