#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"

namespace game {

class CharacterBase;

using MovementEventHandler = eng::Event<>;

// Moves a character's object in from off-screen, or to a set position, with an ease-out cubic
// over `enterSceneDuration`. Nothing in the game adds it: it does nothing unless a scene attaches
// it to a unit's object. It takes the object's CharacterBase when it wakes; a move follows scaled
// time, one step per frame, and stops without its events once the character is gone or dead
// (the move then still counts as running). Only one move runs at a time: a second is refused.
class MovementSystem : public eng::Component {
 public:
  float moveSpeed = 5.0f;           // kept for authored data; no move reads it
  bool useSmoothMovement = true;    // likewise
  float enterSceneDuration = 1.5f;  // seconds of every move
  bool autoMoveToPosition = false;  // move to a target set before the first frame

  MovementEventHandler OnMovementStart;
  MovementEventHandler OnMovementComplete;
  MovementEventHandler OnSceneEnterComplete;

  void Awake() override;
  void Start() override;

  // Jumps 10 units off toward the main camera, then moves in to the position (once).
  void EnterScene(eng::Vector3 position);
  void MoveToPositionInstant(eng::Vector3 position);
  void SetTargetPosition(eng::Vector3 position);
  void MoveToTargetPosition();
  // Target (index x spacing + startX, current y, current z), then the move there.
  void SetPositionByIndex(int index, float spacing, float startX);
  void StopMovement();
  // 0 when not moving; else the time since the move began over enterSceneDuration, in [0, 1].
  float GetMovementProgress() const;
  static float EaseOutCubic(float t);

  bool IsMoving() const { return isMoving_; }
  bool HasEnteredScene() const { return hasEnteredScene_; }
  bool HasTargetPosition() const { return hasTargetPosition_; }
  eng::Vector3 TargetPosition() const { return targetPosition_; }

 private:
  void StartSmoothMove(eng::Vector3 position, float duration, bool sceneEntry);
  eng::Routine SmoothMove(eng::Vector3 position, float duration, bool sceneEntry);
  bool CharacterAlive() const;
  std::string CharacterName() const;

  eng::Vector3 targetPosition_;
  bool hasTargetPosition_ = false;
  bool isMoving_ = false;
  bool hasEnteredScene_ = false;
  eng::Vector3 startPosition_;
  float startTime_ = 0.0f;
  eng::Ref<CharacterBase> character_;
};

}  // namespace game
