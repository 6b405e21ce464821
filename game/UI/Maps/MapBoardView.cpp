/*
 * Builds the views and lines of a run, colours them from the run's state and scrolls the board by
 * moving the content, not the camera. Clear has to run before a second Build, and RebuildBounds
 * before any clamp can take effect. Focus and drag both pass their wanted position through
 * ClampContentPosition. The pointer callbacks only record what happened; StepDrag uses it up once
 * per frame. The background and the countdown strip are set up separately and share no state with
 * the board.
 */
#include "game/UI/Maps/MapBoardView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/draw/Sprite.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Common/DrawOrder.h"
#include "game/Maps/MapDefinitionSO.h"
#include "game/Maps/MapRun.h"
#include "game/UI/Maps/MapCountdownPanel.h"
#include "game/UI/ScreenWidthAdapter.h"

namespace game {

namespace {
// These names serve both to create the objects and to find them again under the host, so an object
// under another name is not reused.
constexpr const char* kCountdownCanvasName = "MapCountdownCanvas_Auto";
constexpr const char* kCountdownPanelName = "MapCountdownPanel_Auto";
constexpr int kCountdownCanvasSortOrder = DrawOrder::kMapHudCanvas;
}  // namespace

void MapBoardView::Trace(const std::string& text) const {
  if (verbose) eng::Log::Info(text);
}

// ---------------------------------------------------------------- views

void MapBoardView::Clear() {
  eng::Scene& scene = host_.GetScene();
  for (auto& [id, view] : viewById_)
    if (auto* v = view.Get()) scene.Destroy(v->GetGameObject());
  viewById_.clear();
  for (auto& line : lines_) {
    // The fade routine works on the MapBoardLine itself, so it must stop before lines_.clear()
    // frees that object.
    line->StopFade();
    if (auto* renderer = line->Line()) scene.Destroy(renderer->GetGameObject());
  }
  lines_.clear();
}

void MapBoardView::Build(const MapRun& run, const NodeViewFactory& factory,
                         eng::Transform& nodeParent, eng::Transform& lineParent,
                         const MapNodeViewBase::ClickHandler& onClick, float lineWidth,
                         const std::shared_ptr<eng::Material>& lineMaterial) {
  // Build only adds. For an id already in the map, emplace would keep the old entry and leave the
  // new view unregistered, and the lines would be doubled.
  viewById_.reserve(run.NodeIds().size());
  for (const auto& id : run.NodeIds()) {
    MapNodeViewBase* view = factory(nodeParent);
    // A node without a view is left out of the map, but the lines that touch it are still drawn,
    // since they take their ends from the run's nodes.
    if (!view) continue;
    view->Setup(*run.GetNode(id), run.GetRuntimeNodeType(id), onClick);
    viewById_.emplace(id, eng::Ref<MapNodeViewBase>(*view));
  }
  for (const auto& pair : run.Pairs()) {
    eng::GameObject& object =
        host_.GetScene().CreateObject("Line_" + pair.fromNodeId + "_" + pair.toNodeId, &lineParent);
    auto& line = object.AddComponent<eng::LineRenderer>();
    // The points are in the line object's own space, so the line follows lineParent when the
    // content is dragged.
    line.SetUseWorldSpace(false);
    line.SetStartWidth(lineWidth);
    line.SetEndWidth(lineWidth);
    if (lineMaterial) line.SetSharedMaterial(lineMaterial);
    const eng::Vector2 a = run.GetNode(pair.fromNodeId)->position;
    const eng::Vector2 b = run.GetNode(pair.toNodeId)->position;
    line.SetPositions({{a.x, a.y, 0}, {b.x, b.y, 0}});
    lines_.push_back(std::make_unique<MapBoardLine>(host_, pair.edgeKey, line));
  }
}

void MapBoardView::RebuildBounds(const MapDefinitionSO& definition, float padding) {
  // Dropped first, so a definition without nodes leaves no bounds and clamping is off.
  hasBounds_ = false;
  const auto& nodes = definition.nodes;
  if (nodes.empty()) return;
  eng::Vector3 lo{nodes[0].position.x, nodes[0].position.y, 0};
  eng::Vector3 hi = lo;
  for (const auto& node : nodes) {
    lo = eng::Vector3::Min(lo, {node.position.x, node.position.y, 0});
    hi = eng::Vector3::Max(hi, {node.position.x, node.position.y, 0});
  }
  // Nodes at (0, 0) and (4, 2) with a padding of 1 give the centre (2, 1) and the size (6, 4).
  // These are node coordinates, relative to the content and not to the world.
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.size = {hi.x - lo.x + 2 * padding, hi.y - lo.y + 2 * padding, 0};
  hasBounds_ = true;
}

// Null means either an unknown id or a view that no longer exists, so callers have to test the
// result.
MapNodeViewBase* MapBoardView::GetNodeView(const std::string& nodeId) const {
  auto it = viewById_.find(nodeId);
  return it == viewById_.end() ? nullptr : it->second.Get();
}

void MapBoardView::RefreshAllVisuals(const MapRun& run, const Colors& colors, float fadeDuration,
                                     bool instant) {
  for (const auto& id : run.NodeIds()) {
    const MapNodeVisualState state = run.CalculateNodeVisualState(id);
    if (auto* view = GetNodeView(id))
      view->SetVisualState(state, run.IsNodeRevealed(id), fadeDuration, instant);
  }
  for (const auto& line : lines_) {
    if (!line->Line()) continue;
    const bool revealed = run.IsEdgeRevealed(line->EdgeKey());
    // Fog comes first: an edge that is not revealed shows as fog even if it was traversed.
    const eng::Color color = !revealed                              ? colors.unrevealedFog
                             : run.IsEdgeTraversed(line->EdgeKey()) ? colors.visited
                                                                    : colors.locked;
    line->SetColor(color, fadeDuration, instant);
  }
}

// ---------------------------------------------------------------- content, token and camera

eng::Vector3 MapBoardView::ClampContentPosition(const eng::Camera* camera, eng::Vector3 desired,
                                                const Framing& framing) const {
  // Without a camera or bounds there is nothing to clamp against, and the wanted position passes
  // unchanged. The sums below count one content unit as one world unit, so they hold for content
  // that is not scaled.
  if (!camera || !hasBounds_) return desired;
  const float s = camera->OrthographicSize();
  const float halfWidth = s * camera->Aspect();
  const float halfHeight = s * framing.testHigh;
  const eng::Vector3 c = camera->GetTransform().Position();
  const eng::Vector3 b = bounds_.center;
  const eng::Vector3 e = bounds_.Extents();
  // A negative margin counts as zero.
  const float ex = std::max(0.f, framing.edgeOutsideViewport.x);
  const float ey = std::max(0.f, framing.edgeOutsideViewport.y);
  eng::Vector3 result = desired;
  // At minX the right edge of the bounds lies exactly ex beyond the right edge of the view; at
  // maxX the same holds on the left. With the camera at 0, a half width of 2.5, ex 1, a bounds
  // centre of 2 and an extent of 10, the content may move from -8.5 to 4.5.
  const float minX = c.x + halfWidth + ex - (b.x + e.x);
  const float maxX = c.x - halfWidth - ex - (b.x - e.x);
  // Bounds too narrow for the view give minX above maxX, for which std::clamp is undefined, so the
  // content is centred instead. With an extent of 3 in the example above the limits are -1.5 and
  // -2.5, and x becomes -2.
  result.x = minX <= maxX ? std::clamp(desired.x, minX, maxX) : c.x - b.x;
  const float minY = c.y + halfHeight + ey - (b.y + e.y);
  const float maxY = c.y - halfHeight - ey - (b.y - e.y);
  result.y = minY <= maxY ? std::clamp(desired.y, minY, maxY) : c.y - b.y;
  return result;
}

void MapBoardView::FocusOnWorldPosition(eng::Camera* camera, eng::Transform* content,
                                        eng::Vector3 p, const Framing& framing) {
  if (!camera || !content) return;
  const eng::Vector3 c = camera->GetTransform().Position();
  const eng::Vector3 current = content->Position();
  // Shifts the content by the distance from p to the camera: camera (0, 0), p (3, 1) and content
  // (1, 1) give (-2, 0). Near the rim the clamp wins, so p may end up off centre. The content's z
  // is kept.
  content->SetPosition(ClampContentPosition(
      camera, {c.x - p.x + current.x, c.y - p.y + current.y, current.z}, framing));
}

void MapBoardView::SnapToken(eng::Transform* token, const std::string& nodeId) const {
  if (!token || nodeId.empty()) return;
  // A node without a view leaves the token where it is.
  if (auto* view = GetNodeView(nodeId)) token->SetPosition(view->GetTransform().Position());
}

// ---------------------------------------------------------------- dragging

void MapBoardView::OnWorldPress(const eng::WorldPointer& pointer) {
  pointer_ = pointer;
  held_ = true;
  // Stays set until the next StepDrag, so a press that is released before that step is still seen.
  pressedThisFrame_ = true;
}

void MapBoardView::OnWorldMove(const eng::WorldPointer& pointer) { pointer_ = pointer; }

void MapBoardView::OnWorldRelease(const eng::WorldPointer& pointer) {
  pointer_ = pointer;
  held_ = false;
  releasedThisFrame_ = true;
}

eng::Vector3 MapBoardView::ScreenToWorldPoint(const eng::Camera* camera, eng::Vector2 screenPoint) {
  if (!camera) return {};
  eng::Vector3 world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
  // Puts the point on the z = 0 plane, so the difference of two points never moves the content in
  // depth.
  world.z = 0;
  return world;
}

void MapBoardView::StepDrag(bool allowed, bool partyMoving, eng::Camera* camera,
                            eng::Transform* content, const Framing& framing) {
  // The flags are copied and cleared before the early returns, so a press made while dragging is
  // not allowed is used up here and cannot start a drag in a later step.
  const bool pressed = pressedThisFrame_;
  const bool released = releasedThisFrame_;
  pressedThisFrame_ = releasedThisFrame_ = false;
  if (!allowed) {
    ResetDrag();
    return;
  }
  // Only the drag ends here, while ResetDrag above also forgets the press. A finger still held can
  // therefore drag again once the party stands.
  if (partyMoving) {
    isDragging_ = false;
    return;
  }
  if (!camera || !content) return;
  const eng::Vector2 pointer = pointer_.position;
  if (pressed) {
    isDragging_ = false;
    pressTracked_ = true;
    lastWorldPoint_ = ScreenToWorldPoint(camera, pointer);
  }
  // Only a press this step saw begin can drag (a press made while dragging was not allowed,
  // released after it was allowed again, does not).
  if (pressTracked_ && held_) {
    // The engine's pointer decides when a press counts as a drag; until then the content stays
    // still, so a plain tap does not shift the map.
    if (!isDragging_ && pointer_.dragging) {
      isDragging_ = true;
      Trace("[MapController] Drag started.");
    }
    if (isDragging_) {
      const eng::Vector3 world = ScreenToWorldPoint(camera, pointer);
      // Adds the finger's step since the last frame: from 1 to 1.5 in world x, content at 2 goes
      // to 2.5.
      const eng::Vector3 desired = content->Position() + (world - lastWorldPoint_);
      content->SetPosition(ClampContentPosition(camera, desired, framing));
      // Follows the finger even when the clamp held the content back, so the content moves as soon
      // as the finger turns round.
      lastWorldPoint_ = world;
    }
  }
  // Handled last, so a press and release within one frame are tracked above, move nothing because
  // held_ is already false, and end here.
  if (released) {
    if (isDragging_) Trace("[MapController] Drag released.");
    isDragging_ = false;
    pressTracked_ = false;
  }
}

// Leaves held_ as it is; with pressTracked_ cleared, the finger still down cannot drag until a new
// press is tracked.
void MapBoardView::ResetDrag() {
  isDragging_ = false;
  pressTracked_ = false;
}

void MapBoardView::ResetPointer() {
  ResetDrag();
  held_ = pressedThisFrame_ = releasedThisFrame_ = false;
}

// ---------------------------------------------------------------- background and countdown

void MapBoardView::ApplyBackground(eng::SpriteRenderer* renderer, const MapDefinitionSO* definition,
                                   eng::Color tint) const {
  if (!renderer) return;
  std::shared_ptr<eng::Sprite> sprite;
  if (definition && !definition->backgroundReferenceSprite.empty()) {
    std::string error;
    sprite = eng::Sprite::Load(definition->backgroundReferenceSprite, &error);
    if (!sprite)
      eng::Log::Warning("[MapController] background picture not loaded: " +
                        definition->backgroundReferenceSprite + " (" + error + ")");
  }
  // Set even when null, so a missing or failed picture clears the previous map's background. The
  // sprite must be in place before the layout, which reads it back from the renderer to work out
  // the scale.
  renderer->SetSprite(sprite);
  renderer->SetColor(tint);
  ApplyBackgroundLayout(*renderer, definition);
}

void MapBoardView::ApplyBackgroundLayout(eng::SpriteRenderer& renderer,
                                         const MapDefinitionSO* definition) {
  eng::Transform& t = renderer.GetTransform();
  const eng::Vector2 offset = definition ? definition->backgroundOffset : eng::Vector2{};
  // Only x and y come from the definition; z keeps its value.
  t.SetLocalPosition({offset.x, offset.y, t.LocalPosition().z});
  const auto& sprite = renderer.GetSprite();
  const eng::Vector2 canvas = definition ? definition->backgroundCanvasSize : eng::Vector2{};
  // Stretches the picture to the canvas size on each axis by itself: a 5 by 4 sprite on a 10 by 20
  // canvas gets the scale (2, 5). A canvas with a zero side, or no sprite, means scale 1.
  if (sprite && canvas.x != 0 && canvas.y != 0) {
    const eng::Vector2 size = sprite->BoundsSize();
    // Guards the division below against a sprite without extent.
    if (size.x <= 0 || size.y <= 0)
      t.SetLocalScale({1, 1, 1});
    else
      t.SetLocalScale({std::fabs(canvas.x) / size.x, std::fabs(canvas.y) / size.y, 1});
  } else {
    t.SetLocalScale({1, 1, 1});
  }
}

// Fills an empty slot in three steps, canvas, panel object and panel component, and makes only
// what is not found. A strip that already hangs under the host is thus taken over instead of being
// built twice.
void MapBoardView::EnsureCountdownPanel(eng::Ref<MapCountdownPanel>& slot) {
  if (slot) return;
  eng::Scene& scene = host_.GetScene();
  eng::GameObject* canvasObject = nullptr;
  for (eng::Transform* child : host_.GetTransform().Children())
    if (child->GetGameObject().Name() == kCountdownCanvasName &&
        child->GetGameObject().GetTransformAs<eng::RectTransform>()) {
      canvasObject = &child->GetGameObject();
      break;
    }
  if (!canvasObject) {
    canvasObject = &scene.CreateUIObject(kCountdownCanvasName, host_.GetGameObject());
    auto& canvas = canvasObject->AddComponent<eng::Canvas>();
    canvas.SetRenderMode(eng::RenderMode::ScreenSpaceOverlay);
    canvas.SetSortingOrder(kCountdownCanvasSortOrder);
    auto& scaler = canvasObject->AddComponent<eng::CanvasScaler>();
    scaler.SetReferenceResolution({1080.f, 1920.f});
    // Fitted to the screen as the main canvas's layers are.
    scaler.SetMatch(eng::CanvasScaler::Match::Height);
  }
  eng::GameObject* panelObject = nullptr;
  for (eng::Transform* child : canvasObject->GetTransform().Children())
    if (child->GetGameObject().Name() == kCountdownPanelName) {
      panelObject = &child->GetGameObject();
      break;
    }
  // Set only when the object or its component is new, so a complete strip that was found keeps the
  // layout it has.
  bool applyLayout = false;
  if (!panelObject) {
    panelObject = &scene.CreateUIObject(kCountdownPanelName, *canvasObject);
    panelObject->AddComponent<eng::Image>();
    ScreenWidthAdapter& adapter = panelObject->AddComponent<ScreenWidthAdapter>();
    adapter.scaleClamp = {0.5f, 1.f};
    applyLayout = true;
  }
  MapCountdownPanel* panel = panelObject->GetComponent<MapCountdownPanel>();
  if (!panel) {
    panel = &panelObject->AddComponent<MapCountdownPanel>();
    applyLayout = true;
  }
  slot = panel;
  if (applyLayout) panel->ApplyDefaultLayoutIfNeeded();
}

}  // namespace game
