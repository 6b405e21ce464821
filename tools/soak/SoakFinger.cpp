/*
 * Turns gestures into pointer events on the headless backend and steps the engine between them, so
 * the game sees input spread over frames. A tap by name goes through Pressable, which filters the
 * scene's buttons and asks CanPress for a raycast at the centre, then through TapAt. Positions are
 * recomputed for each gesture, because layout may change whenever frames run.
 */
#include "tools/soak/SoakFinger.h"

#include <algorithm>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/RectTransform.h"

namespace soak {

void SoakFinger::Frames(int frames) { engine_.StepFrames(frames, dt); }

void SoakFinger::Wait(float seconds) { engine_.StepFor(seconds, dt); }

void SoakFinger::WaitCoarse(float seconds, float frameSeconds) {
  // The larger step wins, so a caller can make frames longer than dt but not shorter.
  engine_.StepFor(seconds, std::max(dt, frameSeconds));
}

eng::Vector2 SoakFinger::CentreOf(const eng::GameObject& object) {
  eng::Vector2 min, max;
  CornersOf(object, min, max);
  return {(min.x + max.x) / 2, (min.y + max.y) / 2};
}

void SoakFinger::CornersOf(const eng::GameObject& object, eng::Vector2& min, eng::Vector2& max) {
  // Corners 0 and 2 are opposite, and taking min and max of both keeps the result ordered even for
  // a flipped rectangle. The object must have a RectTransform; CanPress tests that before it asks
  // for the centre.
  const auto c = object.GetTransformAs<eng::RectTransform>()->GetWorldCorners();
  min = {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y)};
  max = {std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
}

bool SoakFinger::OnScreen(eng::Vector2 at) const {
  // The upper edges are excluded: on a screen 1280 wide, 1279.5 is inside and 1280 is not.
  return at.x >= 0 && at.y >= 0 && at.x < float(backend_.ScreenWidth()) &&
         at.y < float(backend_.ScreenHeight());
}

bool SoakFinger::CanPress(const eng::GameObject& object) const {
  if (!object.ActiveInHierarchy() || !object.GetTransformAs<eng::RectTransform>()) return false;
  const eng::Vector2 at = CentreOf(object);
  if (!OnScreen(at)) return false;
  eng::EventSystem* events = eng::EventSystem::Current();
  if (!events) return false;
  std::vector<eng::RaycastResult> hits;
  events->RaycastAll(at, hits);
  // Only the front hit counts. A button's own label may be that hit, hence the child test; a panel
  // lying over the button makes this false.
  return !hits.empty() && hits.front().gameObject &&
         hits.front().gameObject->GetTransform().IsChildOf(object.GetTransform());
}

std::vector<eng::Button*> SoakFinger::Pressable(std::string_view name, const eng::GameObject* scope,
                                                bool prefix) {
  std::vector<eng::Button*> found;
  for (eng::Button* button : engine_.GetScene().FindAll<eng::Button>()) {
    const eng::GameObject& object = button->GetGameObject();
    const bool named = prefix ? std::string_view(object.Name()).substr(0, name.size()) == name
                              : object.Name() == name;
    if (!named || !button->IsInteractable()) continue;
    if (scope && !object.GetTransform().IsChildOf(scope->GetTransform())) continue;
    if (CanPress(object)) found.push_back(button);
  }
  return found;
}

void SoakFinger::TapAt(eng::Vector2 at) {
  // Press and release fall in different frames, and two more run before the caller looks at the
  // result.
  backend_.PointerDown(at.x, at.y);
  Frames(1);
  backend_.PointerUp(at.x, at.y);
  Frames(2);
}

bool SoakFinger::Tap(eng::Button* button) {
  if (!button) return false;
  TapAt(CentreOf(button->GetGameObject()));
  return true;
}

bool SoakFinger::Tap(std::string_view name, const eng::GameObject* scope) {
  const auto found = Pressable(name, scope);
  return !found.empty() && Tap(found.front());
}

bool SoakFinger::WorldOnScreen(eng::Vector3 world, eng::Vector2& at) const {
  eng::Camera* camera = eng::Camera::Main();
  if (!camera) return false;
  const eng::Vector3 s = camera->WorldToScreenPoint(world);
  at = {s.x, s.y};
  if (!OnScreen(at)) return false;
  eng::EventSystem* events = eng::EventSystem::Current();
  // Without an event system no UI can cover the point, so it counts as reachable.
  return !events || !events->IsPointerOverUI(at);
}

void SoakFinger::Drag(eng::Vector2 from, eng::Vector2 to, int steps, bool turnMidway) {
  steps = std::max(steps, 1);
  backend_.PointerDown(from.x, from.y);
  Frames(1);
  // A first short move passes the drag threshold, as a finger's start does.
  backend_.PointerMove(from.x + 20, from.y);
  Frames(1);
  for (int i = 1; i <= steps; ++i) {
    const float k = float(i) / float(steps);
    // From x 100 to 200 in 4 steps the pointer visits 120 first, then 125, 150, 175 and 200, so it
    // rests on the target for a frame before the release.
    backend_.PointerMove(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
    Frames(1);
    // With 5 steps the turn follows the second move; it takes at least 2 steps, since half of 1 is
    // 0.
    if (turnMidway && i == steps / 2) {
      backend_.KeyDown(eng::Key::R);
      Frames(1);
      backend_.KeyUp(eng::Key::R);
      Frames(1);
    }
  }
  backend_.PointerUp(to.x, to.y);
  Frames(2);
}

}  // namespace soak
