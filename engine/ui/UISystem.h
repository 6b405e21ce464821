#pragma once

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/draw/DrawList.h"

namespace eng {

class Canvas;
class EventSystem;

// Per-engine UI service: keeps the canvases, runs the event system at the UI-events step and
// fits canvases and rebuilds dirty layouts at the layout step. BuildDrawList turns every visible
// canvas into draw commands for a drawing backend.
class UISystem : public EngineModule {
 public:
  explicit UISystem(Engine& engine);
  ~UISystem() override;

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  // Live canvases, roots only, in draw order (sort order, then registration).
  std::vector<Canvas*> RootCanvases() const;

  // Fits canvases to the screen and rebuilds dirty layouts (the layout step).
  void UpdateLayout();
  // Draw commands of all visible root canvases, layout brought up to date first. Replaces what
  // `out` held, reusing its memory.
  void BuildDrawList(DrawList& out);

 private:
  Engine& engine_;
  std::vector<Ref<Canvas>> canvases_;
  Engine::SystemId eventsSystem_ = 0;
  Engine::SystemId layoutSystem_ = 0;
};

}  // namespace eng
