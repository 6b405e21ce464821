#pragma once

namespace eng {
class GameObject;
}

namespace game {

class BattleManager;
class CharacterBase;
class CharacterFeedback;
class ObjPools;

// Wiring of the battle views: adds the views a unit object lacks and routes skill launches and
// telegraphs to them.
class BattleUnitViews {
 public:
  // Adds the motion, shot, summon-spawn, feedback and health-bar views that the unit object lacks.
  // Added views are kept on the pooled object; the battle switches them off when the unit goes
  // back. The shot and feedback views borrow their tracers, impacts and texts from `pools`.
  static void Install(eng::GameObject& unitObject, CharacterBase& unit, ObjPools* pools);
  // The unit's feedback view, added on demand.
  static CharacterFeedback& FeedbackOf(CharacterBase& unit);
  // Adds Install to the battle's view hook (after any hook already set) and routes the battle's
  // skill launches to the projectile view; telegraphs reach the units' feedback views directly.
  static void Register(BattleManager& battle, ObjPools* pools);
};

}  // namespace game
