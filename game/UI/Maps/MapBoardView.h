#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Bounds.h"
#include "engine/render/WorldPointerHandler.h"
#include "game/Maps/MapNodeViewBase.h"
#include "game/UI/Maps/MapBoardLine.h"

namespace eng {
class Camera;
class Component;
class Material;
class SpriteRenderer;
class Transform;
}  // namespace eng

namespace game {

class MapCountdownPanel;
class MapDefinitionSO;
class MapRun;

// What the player sees of a map run: one view per node and one line per drawn pair (built under
// the given parents, destroyed on the next build), the padded bounds of the nodes, the party
// token, the content's clamp and focus against the camera, the drag of the content by a world
// press, the background picture and the countdown strip. A plain part of the map controller
// (the host), whose routines run the line fades.
class MapBoardView {
 public:
  using NodeViewFactory = std::function<MapNodeViewBase*(eng::Transform& parent)>;

  struct Colors {
    eng::Color locked;
    eng::Color visited;
    eng::Color unrevealedFog;
  };

  // How the content is framed: the camera's half height counted by testHigh, and the margin
  // the bounds reach beyond the view.
  struct Framing {
    float testHigh = 0.f;
    eng::Vector2 edgeOutsideViewport{};
  };

  explicit MapBoardView(eng::Component& host) : host_(host) {}

  // Writes the drag notes to the log.
  bool verbose = false;

  // ---- views ----
  void Clear();
  void Build(const MapRun& run, const NodeViewFactory& factory, eng::Transform& nodeParent,
             eng::Transform& lineParent, const MapNodeViewBase::ClickHandler& onClick,
             float lineWidth, const std::shared_ptr<eng::Material>& lineMaterial);
  void RebuildBounds(const MapDefinitionSO& definition, float padding);
  void ForgetBounds() { hasBounds_ = false; }
  MapNodeViewBase* GetNodeView(const std::string& nodeId) const;
  const std::vector<std::unique_ptr<MapBoardLine>>& Lines() const { return lines_; }
  bool HasBounds() const { return hasBounds_; }
  const eng::Bounds& LocalBounds() const { return bounds_; }
  void RefreshAllVisuals(const MapRun& run, const Colors& colors, float fadeDuration, bool instant);

  // ---- content, token and camera ----
  eng::Vector3 ClampContentPosition(const eng::Camera* camera, eng::Vector3 desired,
                                    const Framing& framing) const;
  void FocusOnWorldPosition(eng::Camera* camera, eng::Transform* content,
                            eng::Vector3 worldPosition, const Framing& framing);
  void SnapToken(eng::Transform* token, const std::string& nodeId) const;

  // ---- dragging ----
  void OnWorldPress(const eng::WorldPointer& pointer);
  void OnWorldMove(const eng::WorldPointer& pointer);
  void OnWorldRelease(const eng::WorldPointer& pointer);
  // The frame's drag step: with dragging allowed and the party standing, a press that became a
  // drag moves the content one to one with the finger, clamped. A press made while dragging
  // was not allowed never drags.
  void StepDrag(bool allowed, bool partyMoving, eng::Camera* camera, eng::Transform* content,
                const Framing& framing);
  void ResetDrag();
  // Forgets the press too (the map was left).
  void ResetPointer();
  bool IsDragging() const { return isDragging_; }

  // ---- background and countdown ----
  void ApplyBackground(eng::SpriteRenderer* renderer, const MapDefinitionSO* definition,
                       eng::Color tint) const;
  // The countdown strip in the slot, built under the host on a canvas of its own when empty.
  void EnsureCountdownPanel(eng::Ref<MapCountdownPanel>& slot);

 private:
  static void ApplyBackgroundLayout(eng::SpriteRenderer& renderer,
                                    const MapDefinitionSO* definition);
  static eng::Vector3 ScreenToWorldPoint(const eng::Camera* camera, eng::Vector2 screenPoint);
  void Trace(const std::string& text) const;

  eng::Component& host_;
  std::unordered_map<std::string, eng::Ref<MapNodeViewBase>> viewById_;
  std::vector<std::unique_ptr<MapBoardLine>> lines_;
  eng::Bounds bounds_{};
  bool hasBounds_ = false;

  // The world press as the engine told it this frame, and the drag it makes.
  eng::WorldPointer pointer_{};
  bool held_ = false;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  bool isDragging_ = false;
  bool pressTracked_ = false;
  eng::Vector3 lastWorldPoint_{};
};

}  // namespace game
