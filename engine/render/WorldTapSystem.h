#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/render/Collider2D.h"

namespace eng {

// Turns pointer presses and releases into taps on 2D colliders, through the main camera. The
// collider under the pointer is the top-most one: highest sorting layer and order of a renderer
// on its object, then the later one in hierarchy order. Created with the first collider.
class WorldTapSystem : public EngineModule {
 public:
  explicit WorldTapSystem(Engine& engine);
  ~WorldTapSystem() override;

  // The collider a tap at this screen point would hit, or null.
  static Collider2D* ColliderAt(Scene& scene, Vector2 screenPoint);
  // The collider the current press started on (empty when none).
  const Ref<Collider2D>& Pressed() const { return pressed_; }

 private:
  void Run();
  void Deliver(Collider2D& collider);

  Engine& engine_;
  Engine::SystemId system_ = 0;
  Ref<Collider2D> pressed_;
};

}  // namespace eng
