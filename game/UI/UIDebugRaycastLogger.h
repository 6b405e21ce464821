#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/RaycastResult.h"

namespace eng {
class EventSystem;
class GameObject;
}  // namespace eng

namespace game {

// Developer aid: on every press of the primary pointer, logs the UI elements under it, topmost
// first, with their draw depth, sorting and path.
class UIDebugRaycastLogger : public eng::Component {
 public:
  bool logOnLeftClick = true;
  bool includeInactiveParentsInPath = true;
  int maxResults = 20;
  // The event system whose raycasts are logged; handed over by whoever adds the logger.
  eng::Ref<eng::EventSystem> eventSystem;

  void LogCurrentPointerHits();
  // The element's names from the outermost parent down, joined by "/".
  std::string PathOf(const eng::GameObject* object) const;

  void Update() override;

 private:
  std::vector<eng::RaycastResult> raycastResults_;
};

}  // namespace game
