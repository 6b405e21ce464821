#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"

namespace game {

// What the world camera shows while this object is active: a world rectangle kept whole on
// screen, clear of the UI bars reserved at the top and foot of the screen. Of the active frames
// the one of highest priority wins; with none, the camera shows its reference view.
class WorldFrame : public eng::Component {
 public:
  // The rectangle, asked for every frame (the content may move or grow).
  std::function<eng::Rect()> content;
  // Canvas reference units kept clear of the content at the foot and at the top of the screen.
  float reservedBottom = 0;
  float reservedTop = 0;
  int priority = 0;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
