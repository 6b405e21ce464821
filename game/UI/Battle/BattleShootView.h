#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "game/Battle/BattleShootViewBase.h"

namespace eng {
class GameObject;
}

namespace game {

class ObjPools;

// A ranged shot: a pooled tracer flies from the muzzle to the target, then a pooled impact shows
// there for a moment. The routine ends once the impact is placed, which is when the hit lands.
class BattleShootView : public BattleShootViewBase {
 public:
  // Where tracers and impacts are borrowed from; empty: no shot is drawn.
  eng::Ref<ObjPools> pools;
  eng::Ref<eng::Transform> muzzlePoint;
  eng::Vector3 muzzleOffset{0.4f, 0.1f, 0.0f};
  std::string tracerPoolTag = "BulletTracer";
  std::string impactPoolTag = "HitImpact";
  float defaultShotDelay = 0.04f;
  float tracerUnitsPerSecond = 18.0f;
  float minTracerFlightTime = 0.04f;
  float maxTracerFlightTime = 0.18f;
  float impactLifetime = 0.12f;

  eng::Routine PlayShot(eng::Vector3 targetWorldPosition) override;
  eng::Vector3 GetShotOrigin() const;
  float TracerFlightTime(float distance) const;

  // Objects taken from pools and not yet given back.
  int BorrowedCount() const;

  // Everything borrowed goes back: the battle disables the view before the unit returns to its
  // pool, which also stops the routines that would have returned them.
  void OnDisable() override;

 private:
  struct Borrowed {
    std::string tag;
    eng::Ref<eng::GameObject> instance;
  };

  eng::Routine MoveTracerRoutine(eng::Ref<eng::GameObject> tracer, eng::Vector3 startPosition,
                                 eng::Vector3 targetPosition);
  void SpawnImpact(eng::Vector3 targetWorldPosition);
  eng::Routine ReturnAfterDelayRoutine(std::string poolTag, eng::Ref<eng::GameObject> instance,
                                       float delay);
  eng::GameObject* Borrow(const std::string& tag, eng::Vector3 position);
  // Gives one borrowed object back; false when it was not (or no longer) borrowed.
  bool GiveBack(eng::GameObject* instance);
  bool IsBorrowed(const eng::GameObject* instance) const;
  void ReturnAllBorrowed();

  std::vector<Borrowed> borrowed_;
};

}  // namespace game
