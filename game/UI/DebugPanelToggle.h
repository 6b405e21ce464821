#pragma once

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"

namespace game {

class DebugPanel;

// Development builds' way to the debug panel: the key shows the panel when it is hidden and
// hides it when it is shown. Sits on an object that stays active while the panel is hidden.
class DebugPanelToggle : public eng::Component {
 public:
  eng::Ref<DebugPanel> panel;
  eng::Key key = eng::Key::F9;

  void Update() override;
};

}  // namespace game
