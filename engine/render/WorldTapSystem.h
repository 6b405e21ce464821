#pragma once

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/render/Collider2D.h"
#include "engine/render/WorldPointerHandler.h"

namespace eng {

class Component;
class Scene;

// Turns the pointer samples the UI did not take into world input, through the main camera:
// presses, moves and releases for world pointer handlers, and taps on 2D colliders. A tap is a
// press and a release on the same collider, with no drag between them and not within
// kTapSettleSeconds (unscaled) of a drag's release, when a finger leaving a drag may touch again;
// a release on the UI taps nothing. The collider under the pointer is the top-most one: highest
// sorting layer and order of a renderer on its object, then the later one in hierarchy order.
// Created with the first collider or world pointer handler.
class WorldTapSystem : public EngineModule {
 public:
  // As far as the UI's drag threshold: the distance a press moves before it is a drag.
  static constexpr float kDragThreshold = 12.f;
  static constexpr float kTapSettleSeconds = 0.05f;

  explicit WorldTapSystem(Engine& engine);
  ~WorldTapSystem() override;

  // Makes sure the scene's engine delivers world input (colliders and world pointer handlers
  // call it when they wake).
  static void EnsureRunning(Scene& scene);

  // The collider a tap at this screen point would hit, or null.
  static Collider2D* ColliderAt(Scene& scene, Vector2 screenPoint);
  // The collider the current press started on (empty when none).
  const Ref<Collider2D>& Pressed() const { return pressed_; }

 private:
  void Run();
  void Press(Scene& scene, Vector2 position);
  void Move(Vector2 position);
  void Release(Scene& scene, Vector2 position, bool overUI);
  template <class F>
  void Tell(F&& call);
  void Deliver(Collider2D& collider);

  Engine& engine_;
  Engine::SystemId system_ = 0;
  bool pressing_ = false;
  WorldPointer pointer_;
  Ref<Collider2D> pressed_;
  std::vector<Ref<Component>> listeners_;
  float settleUntil_ = 0.f;
};

}  // namespace eng
