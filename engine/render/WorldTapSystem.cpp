#include "engine/render/WorldTapSystem.h"

#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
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

void WorldTapSystem::Run() {
  Scene& scene = engine_.GetScene();
  for (const PointerSample& s : Input::PointerSamples()) {
    if (s.phase == PointerPhase::Down) {
      pressed_ = ColliderAt(scene, s.position);
    } else if (s.phase == PointerPhase::Up) {
      Ref<Collider2D> pressed = pressed_;
      pressed_.Reset();
      if (!pressed.IsAlive()) continue;
      Collider2D* released = ColliderAt(scene, s.position);
      if (released && released == pressed.Get()) Deliver(*released);
    }
  }
}

void WorldTapSystem::Deliver(Collider2D& collider) {
  GameObject& object = collider.GetGameObject();
  Ref<Collider2D> keep(&collider);
  std::vector<Ref<Component>> handlers;
  for (int i = 0; i < object.ComponentCount(); ++i) {
    Component& c = object.ComponentAt(i);
    if (dynamic_cast<TapHandler*>(&c)) handlers.emplace_back(&c);
  }
  for (auto& ref : handlers) {
    Component* c = ref.Get();
    if (!c || !ref.IsAlive() || !c->IsActiveAndEnabled()) continue;
    try {
      dynamic_cast<TapHandler*>(c)->OnTap();
    } catch (const std::exception& e) {
      Log::Error("[" + c->TypeName() + "] OnTap threw: " + e.what());
    } catch (...) {
      Log::Error("[" + c->TypeName() + "] OnTap threw an unknown exception");
    }
  }
}

}  // namespace eng
