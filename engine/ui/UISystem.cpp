/*
 * Ties the UI to the engine's frame with one system for events and one for layout, and builds the
 * draw list on request. Both layout and drawing go through RootCanvases, which filters and sorts
 * the registered canvases. BuildDrawList runs the layout again itself, so changes made since the
 * layout step still reach the commands.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

UISystem::UISystem(Engine& engine) : engine_(engine) {
  // The event system is looked up on each run, so it may be missing or replaced between frames.
  eventsSystem_ = engine_.AddSystem(FramePhase::UIEvents, [] {
    if (EventSystem* events = EventSystem::Current()) events->Process();
  });
  layoutSystem_ = engine_.AddSystem(FramePhase::Layout, [this] { UpdateLayout(); });
}

// The layout system's callback holds this, so it must not outlive the object.
UISystem::~UISystem() {
  engine_.RemoveSystem(eventsSystem_);
  engine_.RemoveSystem(layoutSystem_);
}

void UISystem::Register(Canvas& canvas) {
  // A second entry for the same canvas would lay it out and draw it twice.
  for (const auto& c : canvases_)
    if (c.Get() == &canvas) return;
  canvases_.emplace_back(&canvas);
}

void UISystem::Unregister(Canvas& canvas) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

std::vector<Canvas*> UISystem::RootCanvases() const {
  std::vector<Canvas*> out;
  for (const auto& ref : canvases_) {
    Canvas* c = ref.Get();
    // A canvas whose root is another canvas is left out, as are inactive ones and those without a
    // rectangle.
    if (c && c->IsActiveAndEnabled() && c->GetRectTransform() &&
        c->GetRectTransform()->CanvasRoot() == c) {
      out.push_back(c);
    }
  }
  // The stable sort keeps registration order among canvases with equal sorting order.
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
  return out;
}

void UISystem::UpdateLayout() {
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  const int width = engine_.GetBackend().ScreenWidth();
  const int height = engine_.GetBackend().ScreenHeight();
  // RootCanvases returns a separate list, so canvases registered or unregistered during an update
  // do not disturb this loop.
  for (Canvas* canvas : RootCanvases()) canvas->UpdateCanvas(width, height);
}

void UISystem::BuildDrawList(DrawList& out) {
  UpdateLayout();
  const std::vector<Canvas*> canvases = RootCanvases();
  // Batches are refilled in place: a big canvas's command list keeps its memory from frame to
  // frame instead of being allocated (and its pages faulted in) again.
  out.batches.resize(canvases.size());
  for (std::size_t i = 0; i < canvases.size(); ++i) {
    Canvas& canvas = *canvases[i];
    DrawBatch& batch = out.batches[i];
    // This batch may have served another canvas last time, so its old commands and settings must
    // go before the walk appends.
    batch.commands.clear();
    batch.worldSpace = !canvas.IsScreenSpace();
    batch.sortingOrder = canvas.SortingOrder();
    batch.sortingLayer = batch.worldSpace ? canvas.SortingLayerName() : std::string();
    CanvasWalker::Walk(canvas, [&](const CanvasWalkItem& item) {
      item.graphic->Draw(item.toScreen, item.groupAlpha, batch.commands);
    });
  }
}

}  // namespace eng
