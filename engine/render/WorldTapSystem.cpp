/*
 * Turns the frame's pointer samples into world presses and taps. Run feeds the samples to Press,
 * Move or Release, one press at a time; Press fixes the collider under the pointer and the list of
 * listeners, and both last until Release. Release tells the listeners first, then passes a tap to
 * Deliver only if the press did not drag, did not end over the UI and ended on the same collider.
 */
#include "engine/render/WorldTapSystem.h"

#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TapHandler.h"

namespace eng {

WorldTapSystem::WorldTapSystem(Engine& engine) : engine_(engine) {
  system_ = engine.AddSystem(FramePhase::WorldTaps, [this] { Run(); });
}

WorldTapSystem::~WorldTapSystem() = default;

Collider2D* WorldTapSystem::ColliderAt(Scene& scene, Vector2 screenPoint) {
  Camera* camera = Camera::Main();
  if (!camera) return nullptr;
  const Vector3 w = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
  const Vector2 p{w.x, w.y};
  Collider2D* best = nullptr;
  int bestLayer = 0, bestOrder = 0;
  for (Collider2D* c : scene.FindAll<Collider2D>()) {
    if (!c->Enabled() || c->IsMarkedForDestroy() || !c->OverlapPoint(p)) continue;
    // A collider without a renderer gets layer -1, so it loses to one whose renderer is on layer 0
    // or above.
    int layer = -1, order = 0;
    if (const Renderer* r = c->GetGameObject().GetComponent<Renderer>()) {
      layer = Renderer::SortingLayerIndex(r->SortingLayerName());
      order = r->SortingOrder();
    }
    // Later in hierarchy order wins ties: it draws on top.
    if (!best || layer > bestLayer || (layer == bestLayer && order >= bestOrder)) {
      best = c;
      bestLayer = layer;
      bestOrder = order;
    }
  }
  return best;
}

void WorldTapSystem::EnsureRunning(Scene& scene) { scene.GetEngine().GetModule<WorldTapSystem>(); }

void WorldTapSystem::Run() {
  const std::vector<PointerSample>& samples = Input::PointerSamples();
  if (samples.empty()) return;
  Scene& scene = engine_.GetScene();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const PointerSample s = samples[i];
    switch (s.phase) {
      case PointerPhase::Down:
        // Passing true for overUI ends the old press without a tap, before the new one overwrites
        // its state.
        if (pressing_) Release(scene, pointer_.position, true);  // a lost release
        if (!s.takenByUI) Press(scene, s.position);
        break;
      case PointerPhase::Move:
        if (pressing_) Move(s.position);
        break;
      case PointerPhase::Up:
        if (pressing_) Release(scene, s.position, s.takenByUI);
        break;
    }
  }
}

template <class F>
void WorldTapSystem::Tell(F&& call) {
  // Listeners are checked again at every event, since one may have been destroyed or disabled
  // after the press began.
  for (const Ref<Component>& ref : listeners_) {
    Component* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    try {
      // Press lists only components that are also WorldPointerHandlers, so this cast succeeds.
      call(*dynamic_cast<WorldPointerHandler*>(c));
    } catch (const std::exception& e) {
      Log::Error("[" + c->TypeName() + "] world pointer handler threw: " + e.what());
    } catch (...) {
      Log::Error("[" + c->TypeName() + "] world pointer handler threw an unknown exception");
    }
  }
}

void WorldTapSystem::Press(Scene& scene, Vector2 position) {
  pressing_ = true;
  pointer_ = WorldPointer{position, position, false};
  pressed_ = ColliderAt(scene, position);
  listeners_.clear();
  for (WorldPointerHandler* h : scene.FindAll<WorldPointerHandler>())
    if (auto* c = dynamic_cast<Component*>(h); c && c->IsActiveAndEnabled())
      listeners_.emplace_back(c);
  const WorldPointer pointer = pointer_;
  Tell([&](WorldPointerHandler& h) { h.OnWorldPress(pointer); });
}

void WorldTapSystem::Move(Vector2 position) {
  pointer_.position = position;
  // Once set, dragging stays set until the next press, even if the pointer comes back. Comparing
  // squares spares a square root.
  if (!pointer_.dragging &&
      (position - pointer_.pressPosition).SqrMagnitude() >= kDragThreshold * kDragThreshold)
    pointer_.dragging = true;
  const WorldPointer pointer = pointer_;
  Tell([&](WorldPointerHandler& h) { h.OnWorldMove(pointer); });
}

void WorldTapSystem::Release(Scene& scene, Vector2 position, bool overUI) {
  pressing_ = false;
  pointer_.position = position;
  const WorldPointer pointer = pointer_;
  // Kept in a local because the member is reset before the listeners run, while the tap check
  // below still needs the collider.
  Ref<Collider2D> pressed = pressed_;
  pressed_.Reset();
  Tell([&](WorldPointerHandler& h) { h.OnWorldRelease(pointer); });
  listeners_.clear();
  const float now = Time::UnscaledTime();
  const bool settling = now < settleUntil_;
  // A finished drag opens a window of kTapSettleSeconds in unscaled time; releases inside it tap
  // nothing.
  if (pointer.dragging) settleUntil_ = now + kTapSettleSeconds;
  // A listener may have destroyed the pressed collider, hence the alive check after Tell.
  if (overUI || pointer.dragging || settling || !pressed.IsAlive()) return;
  Collider2D* released = ColliderAt(scene, position);
  if (released && released == pressed.Get()) Deliver(*released);
}

void WorldTapSystem::Deliver(Collider2D& collider) {
  GameObject& object = collider.GetGameObject();
  Ref<Collider2D> keep(&collider);
  // Handlers are gathered before the first is called, because OnTap may add or remove components
  // and shift the indices.
  std::vector<Ref<Component>> handlers;
  for (int i = 0; i < object.ComponentCount(); ++i) {
    Component& c = object.ComponentAt(i);
    if (dynamic_cast<TapHandler*>(&c)) handlers.emplace_back(&c);
  }
  for (auto& ref : handlers) {
    Component* c = ref.Get();
    // An earlier handler may have destroyed or disabled this one.
    if (!c || !ref.IsAlive() || !c->IsActiveAndEnabled()) continue;
    try {
      dynamic_cast<TapHandler*>(c)->OnTap();
    } catch (const std::exception& e) {
      // The exception stops here, so the remaining handlers still get their tap.
      Log::Error("[" + c->TypeName() + "] OnTap threw: " + e.what());
    } catch (...) {
      Log::Error("[" + c->TypeName() + "] OnTap threw an unknown exception");
    }
  }
}

}  // namespace eng
