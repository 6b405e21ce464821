/*
 * Turns pointer samples into UI handler calls for hover, press, drag, drop and click. Process
 * sends each sample to HandleDown, HandleMove or HandleUp, which raycast the canvases, refresh the
 * hover chain and fill data_, the one event record that handlers receive. Press state lasts from
 * HandleDown until HandleUp clears it, so there is one press at a time. The press and drag targets
 * are kept as Refs, because a handler may destroy them in between.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace eng {

namespace {

std::vector<Ref<EventSystem>>& Registry() {
  static std::vector<Ref<EventSystem>> systems;
  return systems;
}

bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* object) {
  return ancestor != nullptr && object != nullptr &&
         object->GetTransform().IsChildOf(ancestor->GetTransform());
}

}  // namespace

EventSystem* EventSystem::Current() {
  auto& systems = Registry();
  // Dead entries are dropped first; of the rest, the earliest to awake that is active and enabled
  // wins.
  std::erase_if(systems, [](const Ref<EventSystem>& s) { return !s; });
  for (const auto& s : systems) {
    if (s.IsAlive() && s->IsActiveAndEnabled()) return s.Get();
  }
  return nullptr;
}

void EventSystem::Awake() {
  Registry().emplace_back(this);
  GetScene().GetEngine().GetModule<UISystem>();
}

void EventSystem::OnDestroy() {
  std::erase_if(Registry(), [this](const Ref<EventSystem>& s) { return !s || s.Get() == this; });
}

void EventSystem::LogHandlerFailure(const Component& component, const char* what) {
  Log::Error("[EventSystem] " + component.TypeName() + " pointer handler failed: " + what);
}

void EventSystem::RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& out) const {
  out.clear();
  UISystem* ui = GetScene().GetEngine().FindModule<UISystem>();
  if (!ui) return;
  // Root canvases come in draw order; walk them backwards so the one drawn last, which is on
  // top, is hit first, also between canvases of the same sort order.
  const std::vector<Canvas*> canvases = ui->RootCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    if (!canvas->IsScreenSpace()) continue;
    int depth = 0;
    const std::size_t first = out.size();
    CanvasWalker::Walk(*canvas, [&](const CanvasWalkItem& item) {
      // Counted before any test, so depth is the graphic's place in the canvas's draw order, not
      // its rank among the hits.
      const int myDepth = depth++;
      if (!item.blocksRaycasts || !item.graphic->RaycastTarget()) return;
      const RectTransform* rect = item.graphic->GetRectTransform();
      if (!rect) return;
      Affine2D inverse;
      if (!item.toScreen.TryInverse(inverse)) return;
      // The test is made in the graphic's own space, so rotated and scaled rectangles need no
      // special case.
      const Vector2 local = inverse.Apply(screenPosition);
      if (!rect->GetRect().Contains(local) || !item.graphic->RaycastLocal(local)) return;
      RaycastResult hit;
      hit.gameObject = &item.graphic->GetGameObject();
      hit.graphic = item.graphic;
      hit.canvas = canvas;
      hit.depth = myDepth;
      hit.sortingOrder = canvas->SortingOrder();
      hit.screenPosition = screenPosition;
      out.push_back(hit);
    });
    // The walk yields back to front, so this canvas's stretch is reversed to put its topmost hit
    // first. If b2 is drawn over b1 on the top canvas and a1 lies on a lower one, the result is
    // b2, b1, a1.
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  }
  for (std::size_t i = 0; i < out.size(); ++i) out[i].index = static_cast<int>(i);
}

bool EventSystem::IsPointerOverUI(Vector2 screenPosition) const {
  RaycastAll(screenPosition, scratch_);
  return !scratch_.empty();
}

bool EventSystem::IsPointerOverUI() const { return IsPointerOverUI(Input::PointerPosition()); }

bool EventSystem::IsPointerHeldByUI() const {
  return IsPointerOverUI() || data_.pointerPressRaycast.gameObject != nullptr;
}

GameObject* EventSystem::RaycastTop(Vector2 position) {
  RaycastAll(position, scratch_);
  if (scratch_.empty()) {
    data_.pointerCurrentRaycast = RaycastResult{};
    return nullptr;
  }
  // A copy is kept in data_ because the next raycast refills scratch_.
  data_.pointerCurrentRaycast = scratch_.front();
  return scratch_.front().gameObject;
}

void EventSystem::Process() {
  const std::vector<PointerSample>& samples = Input::PointerSamples();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const PointerSample sample = samples[i];
    // Read before the handlers run, since HandleUp clears pressed_.
    const bool pressOnUI = pressed_ && data_.pointerPressRaycast.gameObject != nullptr;
    bool taken = false;
    switch (sample.phase) {
      case PointerPhase::Down:
        HandleDown(sample.position);
        taken = data_.pointerPressRaycast.gameObject != nullptr;
        break;
      case PointerPhase::Move:
        HandleMove(sample.position);
        // A move is the UI's only if its press began there; plain hovering, or a press begun
        // elsewhere that slides onto the UI, does not take it.
        taken = pressOnUI;
        break;
      case PointerPhase::Up:
        HandleUp(sample.position);
        // Asked after the handlers: the release that closes a screen was still the screen's.
        taken = pressOnUI || IsPointerOverUI(sample.position);
        break;
    }
    if (taken) Input::MarkTakenByUI(i);
  }
}

void EventSystem::ClearHover() {
  // The chain is copied and emptied before any handler runs, so a handler that changes the hover
  // state cannot disturb this loop. During the calls data_.pointerEnter still names the old
  // target.
  const std::vector<Ref<GameObject>> chain = hovered_;
  hovered_.clear();
  for (const auto& ref : chain) {
    Execute<IPointerExitHandler>(ref.Get(),
                                 [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
  }
  enter_.Reset();
  data_.pointerEnter = nullptr;
}

// Sends exit and enter calls only where the hover chain differs. Moving from A to B under one
// panel exits A and enters B, while the panel gets neither call. The list hovered_ runs from the
// target up to its outermost ancestor.
void EventSystem::UpdateHover(GameObject* newEnter) {
  // An empty enter_ can also mean the old target was destroyed; its surviving ancestors then get
  // an exit here and, if still under the pointer, an enter below.
  if (newEnter == nullptr || !enter_) {
    ClearHover();
    if (newEnter == nullptr) return;
  }
  if (enter_.Get() == newEnter) return;

  // Common ancestor of the old and new hover targets.
  GameObject* common = nullptr;
  // Climbing from the old target, the first object that also holds the new one is their nearest
  // common ancestor.
  for (GameObject* o = enter_.Get(); o != nullptr && common == nullptr; o = o->ParentObject()) {
    if (IsAncestorOrSelf(o, newEnter)) common = o;
  }
  if (enter_) {
    std::vector<Ref<GameObject>> keep;
    std::vector<Ref<GameObject>> leaving;
    for (const auto& ref : hovered_) {
      if (common != nullptr && IsAncestorOrSelf(ref.Get(), common)) {
        keep.push_back(ref);
      } else {
        leaving.push_back(ref);
      }
    }
    hovered_ = keep;
    for (const auto& ref : leaving) {
      Execute<IPointerExitHandler>(ref.Get(),
                                   [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
    }
  }
  enter_ = newEnter;
  data_.pointerEnter = newEnter;
  std::vector<GameObject*> entering;
  for (GameObject* o = newEnter; o != nullptr && o != common; o = o->ParentObject()) {
    entering.push_back(o);
  }
  std::vector<Ref<GameObject>> chain;
  for (GameObject* o : entering) chain.emplace_back(o);
  // The entered objects go in front of the kept ones, which preserves the order from innermost to
  // outermost.
  chain.insert(chain.end(), hovered_.begin(), hovered_.end());
  hovered_ = chain;
  for (GameObject* o : entering) {
    Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
  }
}

void EventSystem::HandleMove(Vector2 position) {
  data_.delta = position - data_.position;
  data_.position = position;
  GameObject* hit = RaycastTop(position);
  UpdateHover(hit);
  if (pressed_) TrackPress(position);
}

void EventSystem::TrackPress(Vector2 position) {
  // Distance is measured from the press point, so small moves add up. It is compared squared to
  // avoid a root: with a threshold of 10, an offset of (6, 8) gives 100 and passes.
  if (!passedThreshold_ &&
      (position - data_.pressPosition).SqrMagnitude() >= dragThreshold_ * dragThreshold_) {
    passedThreshold_ = true;
    // Passing the threshold rules out the click even when nothing handles the drag.
    data_.eligibleForClick = false;
    if (drag_) {
      data_.dragging = true;
      Execute<IBeginDragHandler>(drag_.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
    }
  }
  // Not an else branch: the move that begins a drag also delivers the first OnDrag.
  if (data_.dragging && drag_) {
    Execute<IDragHandler>(drag_.Get(), [&](IDragHandler& h) { h.OnDrag(data_); });
  }
}

void EventSystem::HandleDown(Vector2 position) {
  if (pressed_) HandleUp(data_.position);  // a lost release: finish the old press first
  // pressed_ is still false here, so this refreshes only position, raycast and hover. Setting it
  // earlier would measure the new point against the previous press.
  HandleMove(position);
  data_.delta = {};
  GameObject* hit = data_.pointerCurrentRaycast.gameObject;
  pressed_ = true;
  passedThreshold_ = false;
  data_.dragging = false;
  data_.eligibleForClick = true;
  data_.pressPosition = position;
  data_.pointerPressRaycast = data_.pointerCurrentRaycast;
  data_.rawPointerPress = hit;
  rawPress_ = hit;

  GameObject* target = GetEventHandler<IPointerDownHandler>(hit);
  // An object that handles only clicks must still become the press target, or the comparison in
  // HandleUp would never let it be clicked.
  if (target == nullptr) target = GetEventHandler<IPointerClickHandler>(hit);
  press_ = target;
  data_.pointerPress = target;
  // Looked up separately from the press target, so pressing a button inside a draggable list can
  // still drag the list.
  drag_ = GetEventHandler<IDragHandler>(hit);
  data_.pointerDrag = drag_.Get();
  if (target != nullptr) {
    Execute<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
  }
}

// With a press open, the calls go in the order up, click, drop, end drag, and the press state is
// cleared last so that the handlers can still read it. Without one, the release counts as a plain
// move.
void EventSystem::HandleUp(Vector2 position) {
  if (!pressed_) {
    HandleMove(position);
    return;
  }
  // Must be worked out before data_.position is overwritten below.
  const bool moved = position != data_.position;
  data_.delta = position - data_.position;
  data_.position = position;
  GameObject* hit = RaycastTop(position);
  UpdateHover(hit);
  // A backend may deliver the release with no move before it (a fast swipe): the release point
  // counts as the last move, so the threshold and the drag see it.
  if (moved) TrackPress(position);
  // Read again from the Refs, as the hover and drag handlers above may have destroyed either
  // target.
  data_.pointerPress = press_.Get();
  data_.pointerDrag = drag_.Get();

  Execute<IPointerUpHandler>(press_.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
  // A click needs the release to resolve to the same object that took the press, with the drag
  // threshold never passed.
  if (press_ && press_.Get() == clickHandler && data_.eligibleForClick) {
    const float now = Time::UnscaledTime();
    // Clicks at 1.0, 1.2 and 1.4 seconds count 1, 2 and 3; one at 1.8 starts again at 1. The count
    // is not tied to an object, so quick clicks on two buttons also add up.
    data_.clickCount = (now - data_.clickTime < 0.3f) ? data_.clickCount + 1 : 1;
    data_.clickTime = now;
    Execute<IPointerClickHandler>(clickHandler,
                                  [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
  }
  if (data_.dragging) {
    // The drop goes to the handler under the release point, and the end of the drag to the object
    // that was dragged.
    if (GameObject* dropTarget = GetEventHandler<IDropHandler>(hit)) {
      Execute<IDropHandler>(dropTarget, [&](IDropHandler& h) { h.OnDrop(data_); });
    }
    Execute<IEndDragHandler>(drag_.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
  }
  pressed_ = false;
  passedThreshold_ = false;
  data_.dragging = false;
  data_.eligibleForClick = false;
  press_.Reset();
  rawPress_.Reset();
  drag_.Reset();
  data_.pointerPress = nullptr;
  data_.rawPointerPress = nullptr;
  data_.pointerDrag = nullptr;
  // In touch mode no pointer stays on the screen after the release, so the hover ends with it.
  if (touchMode_) ClearHover();
}

}  // namespace eng
