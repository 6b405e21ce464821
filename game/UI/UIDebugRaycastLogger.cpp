/*
 * Checks for a pointer press on each update and, on one, raycasts the UI at the pointer's position
 * and writes everything found as one multi-line log entry. The hit list is a member, so its
 * storage is reused from press to press. A missing or inactive event system produces a warning
 * instead.
 */
#include "game/UI/UIDebugRaycastLogger.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"

namespace game {

void UIDebugRaycastLogger::Update() {
  if (logOnLeftClick && eng::Input::PointerDownThisFrame()) LogCurrentPointerHits();
}

std::string UIDebugRaycastLogger::PathOf(const eng::GameObject* object) const {
  if (object == nullptr) return "<null>";
  std::vector<const eng::GameObject*> chain;
  for (const eng::GameObject* o = object; o != nullptr; o = o->ParentObject()) chain.push_back(o);
  std::string path;
  // The chain runs from the object upwards, so it is read backwards to start at the outermost
  // name. With the flag off, inactive objects are skipped, the object itself included, so the path
  // can come out empty.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!includeInactiveParentsInPath && !(*it)->ActiveInHierarchy()) continue;
    if (!path.empty()) path += '/';
    path += (*it)->Name();
  }
  return path;
}

void UIDebugRaycastLogger::LogCurrentPointerHits() {
  eng::EventSystem* events =
      eventSystem.IsAlive() && eventSystem->IsActiveAndEnabled() ? eventSystem.Get() : nullptr;
  if (events == nullptr) {
    eng::Log::Warning("[UIDebugRaycastLogger] the current UI event system is missing.");
    return;
  }
  const eng::Vector2 position = eng::Input::PointerPosition();
  raycastResults_.clear();
  events->RaycastAll(position, raycastResults_);
  char head[96];
  std::snprintf(head, sizeof head, "(%.2f, %.2f)", position.x, position.y);
  std::string text = "[UIDebugRaycastLogger] Pointer position: " + std::string(head) +
                     " | Hit Count: " + std::to_string(raycastResults_.size());
  // A negative maxResults counts as zero. The header line above still gives the full count: 35
  // hits with maxResults 20 report 35 and list 20.
  const std::size_t shown = std::min<std::size_t>(static_cast<std::size_t>(std::max(maxResults, 0)),
                                                  raycastResults_.size());
  for (std::size_t i = 0; i < shown; ++i) {
    const eng::RaycastResult& hit = raycastResults_[i];
    text += "\n  [" + std::to_string(i) + "] " +
            (hit.gameObject ? hit.gameObject->Name() : std::string("<null>")) +
            " | depth=" + std::to_string(hit.depth) +
            " | sortingLayer=" + std::to_string(hit.sortingLayer) +
            " | sortingOrder=" + std::to_string(hit.sortingOrder) +
            " | path=" + PathOf(hit.gameObject);
  }
  eng::Log::Info(text);
}

}  // namespace game
