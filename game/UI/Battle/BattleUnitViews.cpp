/*
 * Equips a unit object with its battle views and hooks that step into the battle's services.
 * Registering wraps the hook already present, so for each unit the earlier hook runs first and
 * Install then fills in what is still absent. Because Install checks before it adds, it can run
 * again on the same pooled object without doubling a view.
 */
#include "game/UI/Battle/BattleUnitViews.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/Battle/BattleHudBinderBase.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterBase.h"
#include "game/Pools/ObjPools.h"
#include "game/UI/Battle/BattleShootView.h"
#include "game/UI/Battle/BattleUnitDeathView.h"
#include "game/UI/Battle/BattleUnitMotion.h"
#include "game/UI/Battle/BattleUnitSummonSpawnView.h"
#include "game/UI/Battle/CharacterFeedback.h"
#include "game/UI/Battle/CharacterHudBinder.h"
#include "game/UI/Battle/SkillProjectileView.h"

namespace game {

void BattleUnitViews::Install(eng::GameObject& unitObject, CharacterBase& unit, ObjPools* pools) {
  // The checks ask for the base types, so a unit that already carries another implementation keeps
  // it.
  if (!unitObject.GetComponent<BattleUnitMotionBase>()) unitObject.AddComponent<BattleUnitMotion>();
  if (!unitObject.GetComponent<BattleShootViewBase>()) unitObject.AddComponent<BattleShootView>();
  if (!unitObject.GetComponent<BattleSummonSpawnViewBase>())
    unitObject.AddComponent<BattleUnitSummonSpawnView>();
  if (!unitObject.GetComponent<CharacterFeedback>()) {
    // Added after the unit was bound: catch up on what binding would have set up.
    CharacterFeedback& feedback = unitObject.AddComponent<CharacterFeedback>();
    feedback.ApplyVisualFromTemplate(unit.CharacterTemplate().get());
    feedback.ResetBattleVisualState();
  }
  // Set on each call and not only after adding, so views that were already on the object get the
  // pools too.
  if (auto* shot = unitObject.GetComponent<BattleShootView>()) shot->pools = pools;
  if (auto* feedback = unitObject.GetComponent<CharacterFeedback>()) feedback->pools = pools;
  if (!unitObject.GetComponent<BattleHudBinderBase>())
    unitObject.AddComponent<CharacterHudBinder>();
  // Must follow the binder step above, which ensures there is a health-bar binder to link; a link
  // set earlier is kept.
  if (auto* death = unitObject.GetComponent<BattleUnitDeathView>(); death && !death->hudBinder)
    if (auto* hud = unitObject.GetComponent<BattleHudBinderBase>())
      death->hudBinder = eng::Ref<BattleHudBinderBase>(hud);
}

CharacterFeedback& BattleUnitViews::FeedbackOf(CharacterBase& unit) {
  return unit.GetGameObject().GetOrAddComponent<CharacterFeedback>();
}

void BattleUnitViews::Register(BattleManager& battle, ObjPools* pools) {
  // Kept: another area (the health bars) may have hooked in first.
  auto previous = battle.services.installUnitViews;
  battle.services.installUnitViews = [previous, pools = eng::Ref<ObjPools>(pools)](
                                         eng::GameObject& object, CharacterBase& unit) {
    // Running first lets the earlier hook add its own health-bar binder, which Install then finds
    // and leaves alone.
    if (previous) previous(object, unit);
    Install(object, unit, pools.Get());
  };
  SkillProjectileView::InstallAsLauncher(battle);
}

}  // namespace game
