#pragma once

#include <exception>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RaycastResult.h"

namespace eng {

// Turns the primary pointer into UI events, at the UI-events step of each frame:
// - hover: enter/exit along the chain from the hovered object up to (not including) the common
//   ancestor with the previously hovered one, also while pressed;
// - down goes to the nearest object (self or ancestor) that handles it (else the nearest click
//   handler), which becomes the press target; up goes to the press target wherever the pointer
//   is; click follows when the release is over the same click handler;
// - drag: begin/drag/end on the nearest drag handler once the pointer has moved the threshold
//   from the press (a release counts as a move to its point); after that no click is sent.
// Only the topmost raycast target counts; canvas groups that block no raycasts hide their
// subtree from hits. Every handler call is guarded. Process marks the samples the UI took (a
// press on a raycast target and the rest of it, a release over the UI), so the world steps that
// follow leave them alone.
class EventSystem : public Component {
 public:
  static constexpr float kDefaultDragThreshold = 12.f;

  // The first live, active event system, or nullptr.
  static EventSystem* Current();

  // Touch pointers hover only while touching: the exit follows the release. Mouse pointers
  // (the default) keep hovering after a release.
  bool TouchMode() const { return touchMode_; }
  void SetTouchMode(bool touch) { touchMode_ = touch; }

  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

  // Every raycast target under the screen point, topmost first.
  void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& out) const;
  // Whether any raycast target lies under the point (or the current pointer position).
  bool IsPointerOverUI(Vector2 screenPosition) const;
  bool IsPointerOverUI() const;
  // Over the UI now, or pressed on it: such a pointer is not the world's. UI events run before
  // world taps, so a release may already have closed the screen its press hit.
  bool IsPointerHeldByUI() const;

  GameObject* HoveredObject() const { return enter_.Get(); }
  GameObject* PressTarget() const { return press_.Get(); }
  bool IsPressed() const { return pressed_; }
  bool IsDragging() const { return data_.dragging; }
  const PointerEventData& CurrentPointer() const { return data_; }

  // Runs this frame's pointer samples (called by the UI system).
  void Process();
  // Feeds one pointer sample directly.
  void HandleDown(Vector2 position);
  void HandleMove(Vector2 position);
  void HandleUp(Vector2 position);

  // Nearest object from `object` upwards with an enabled component implementing H.
  template <class H>
  static GameObject* GetEventHandler(GameObject* object) {
    for (GameObject* o = object; o != nullptr; o = o->ParentObject()) {
      if (HasHandler<H>(*o)) return o;
    }
    return nullptr;
  }
  template <class H>
  static bool HasHandler(const GameObject& object) {
    for (int i = 0, n = object.ComponentCount(); i < n; ++i) {
      Component& c = object.ComponentAt(i);
      if (dynamic_cast<H*>(&c) != nullptr && c.IsActiveAndEnabled()) return true;
    }
    return false;
  }
  // Calls `call(handler)` on every enabled component of the object implementing H; each call is
  // guarded. True when there was one.
  template <class H, class F>
  static bool Execute(GameObject* object, F&& call) {
    if (object == nullptr) return false;
    std::vector<Ref<Component>> targets;
    for (int i = 0, n = object->ComponentCount(); i < n; ++i) {
      Component& c = object->ComponentAt(i);
      if (dynamic_cast<H*>(&c) != nullptr) targets.emplace_back(&c);
    }
    bool any = false;
    for (const auto& ref : targets) {
      Component* c = ref.Get();
      if (c == nullptr || !c->IsActiveAndEnabled()) continue;
      any = true;
      try {
        call(*dynamic_cast<H*>(c));
      } catch (const std::exception& e) {
        LogHandlerFailure(*c, e.what());
      } catch (...) {
        LogHandlerFailure(*c, "unknown exception");
      }
    }
    return any;
  }

  void Awake() override;
  void OnDestroy() override;

 private:
  static void LogHandlerFailure(const Component& component, const char* what);
  GameObject* RaycastTop(Vector2 position);
  // Threshold and drag steps of a pressed pointer that moved to `position`.
  void TrackPress(Vector2 position);
  void UpdateHover(GameObject* newEnter);
  void ClearHover();

  float dragThreshold_ = kDefaultDragThreshold;
  bool touchMode_ = false;
  PointerEventData data_;
  bool pressed_ = false;
  bool passedThreshold_ = false;
  Ref<GameObject> enter_;
  Ref<GameObject> press_;
  Ref<GameObject> rawPress_;
  Ref<GameObject> drag_;
  std::vector<Ref<GameObject>> hovered_;  // the hover chain, innermost first
  mutable std::vector<RaycastResult> scratch_;
};

}  // namespace eng
