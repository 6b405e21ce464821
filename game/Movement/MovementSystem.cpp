/*
 * Slides a character's object to a position over a set time, as a routine that advances once per
 * frame. The public calls record the target and go through StartSmoothMove, which drops a request
 * while isMoving_ is set; the instant move writes the transform directly instead. SmoothMove owns
 * the course of a move: it sets the flag, raises the start event, eases the position, lands
 * exactly on the target and raises the completion events. A scene entry is the same move begun
 * from a point nearer the camera, and marks the character as entered when it lands.
 */
#include "game/Movement/MovementSystem.h"

#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/Characters/CharacterBase.h"

namespace game {

namespace {

constexpr float kEntryDistance = 10.0f;

std::string PositionText(eng::Vector3 position) {
  std::ostringstream out;
  out << position;
  return out.str();
}

}  // namespace

void MovementSystem::Awake() {
  character_ = GetGameObject().GetComponent<CharacterBase>();
  if (!character_) eng::Log::Error("MovementSystem: CharacterBase component not found!");
}

void MovementSystem::Start() {
  if (autoMoveToPosition && hasTargetPosition_)
    StartSmoothMove(targetPosition_, enterSceneDuration, false);
}

std::string MovementSystem::CharacterName() const {
  // Without a unit the object's name stands in, so the lines still say who moved.
  const CharacterBase* character = character_.Get();
  return character ? character->characterName() : GetGameObject().Name();
}

// A missing unit counts as not alive, which ends a move just as death does.
bool MovementSystem::CharacterAlive() const {
  const CharacterBase* character = character_.Get();
  return character && character->isAlive();
}

// Refused once the character has entered, which is recorded when the entry move lands or by an
// instant move.
void MovementSystem::EnterScene(eng::Vector3 position) {
  if (hasEnteredScene_) {
    eng::Log::Warning(CharacterName() + " 已经在场景内");
    return;
  }
  targetPosition_ = position;
  hasTargetPosition_ = true;
  eng::Vector3 start = position;
  // Without a main camera the start stays at the target, so the entry runs in place but still
  // takes its time and raises its events.
  if (const eng::Camera* camera = eng::Camera::Main()) {
    const eng::Vector3 toCamera =
        camera->ViewportToWorldPoint({0.5f, 0.5f, camera->NearClipPlane()}) - position;
    // A target practically at the camera's near plane centre gives no usable direction, so the
    // offset is left out.
    if (toCamera.Magnitude() >= 0.00001f) start = position + toCamera.Normalized() * kEntryDistance;
  }
  GetTransform().SetPosition(start);
  eng::Log::Info(eng::Text::Format("{0} 开始进入场景，目标位置: {1}", CharacterName(),
                                   PositionText(position)));
  StartSmoothMove(position, enterSceneDuration, true);
}

// Raises no movement events, and counts as having entered, so a later EnterScene is refused.
void MovementSystem::MoveToPositionInstant(eng::Vector3 position) {
  GetTransform().SetPosition(position);
  targetPosition_ = position;
  hasTargetPosition_ = true;
  hasEnteredScene_ = true;
  eng::Log::Info(
      eng::Text::Format("{0} 已瞬间移动到位置: {1}", CharacterName(), PositionText(position)));
}

void MovementSystem::SetTargetPosition(eng::Vector3 position) {
  targetPosition_ = position;
  hasTargetPosition_ = true;
  eng::Log::Info(
      eng::Text::Format("{0} 的目标位置已设置为: {1}", CharacterName(), PositionText(position)));
}

void MovementSystem::MoveToTargetPosition() {
  if (!hasTargetPosition_) {
    eng::Log::Error(CharacterName() + " 的目标位置未设置");
    return;
  }
  StartSmoothMove(targetPosition_, enterSceneDuration, false);
}

void MovementSystem::SetPositionByIndex(int index, float spacing, float startX) {
  const eng::Vector3 current = GetTransform().Position();
  // Index 2 with spacing 1.5 and startX -3 gives x = 0.
  targetPosition_ = {static_cast<float>(index) * spacing + startX, current.y, current.z};
  hasTargetPosition_ = true;
  StartSmoothMove(targetPosition_, enterSceneDuration, false);
  eng::Log::Info(eng::Text::Format("{0} 已设置到位置索引: {1}", CharacterName(), index));
}

void MovementSystem::StopMovement() {
  StopAllRoutines();
  // The stopped routine never reaches its own reset, so the flag is cleared here; otherwise each
  // later move would be refused. No completion event is raised.
  isMoving_ = false;
  eng::Log::Info(CharacterName() + " 的移动已停止");
}

float MovementSystem::GetMovementProgress() const {
  if (!isMoving_) return 0.0f;
  // A zero or negative duration has no middle: the move is as good as done.
  if (!(enterSceneDuration > 0.0f)) return 1.0f;
  // This is the share of time, not of distance: at 0.5 the eased object has already covered 0.875
  // of the way.
  return eng::Mathf::Clamp01((eng::Time::Now() - startTime_) / enterSceneDuration);
}

// Fast at first, slow at the end: t = 0.5 leaves a rest of 0.5, whose cube 0.125 gives 0.875.
float MovementSystem::EaseOutCubic(float t) {
  const float rest = 1.0f - t;
  return 1.0f - rest * rest * rest;
}

void MovementSystem::StartSmoothMove(eng::Vector3 position, float duration, bool sceneEntry) {
  if (isMoving_) return;
  StartRoutine(SmoothMove(position, duration, sceneEntry));
}

eng::Routine MovementSystem::SmoothMove(eng::Vector3 position, float duration, bool sceneEntry) {
  // Set before the event, so a handler that asks for another move is refused.
  isMoving_ = true;
  OnMovementStart.Raise();
  startPosition_ = GetTransform().Position();
  startTime_ = eng::Time::Now();
  float elapsed = 0.0f;
  // A duration of zero or less skips the loop, which also keeps the division by duration away from
  // zero.
  while (elapsed < duration && CharacterAlive()) {
    const float eased = eng::Mathf::Clamp01(EaseOutCubic(elapsed / duration));
    GetTransform().SetPosition(startPosition_ + (position - startPosition_) * eased);
    elapsed += eng::Time::DeltaTime();
    co_await eng::NextFrame{};
  }
  // Cut short by the character's end: no events, and the move still counts as running.
  if (!CharacterAlive()) co_return;
  // The last step of the loop falls short of the end, so the exact target is written here.
  GetTransform().SetPosition(position);
  // Cleared before the completion events, so their handlers can start the next move.
  isMoving_ = false;
  OnMovementComplete.Raise();
  if (sceneEntry) {
    hasEnteredScene_ = true;
    OnSceneEnterComplete.Raise();
    eng::Log::Info(CharacterName() + " 已成功进入场景");
  } else {
    eng::Log::Info(CharacterName() + " 已到达目标位置");
  }
}

}  // namespace game
