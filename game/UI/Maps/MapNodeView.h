#pragma once

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineHandle.h"
#include "engine/render/TapHandler.h"
#include "game/Maps/MapNodeViewBase.h"

namespace eng {
class Collider2D;
class Sprite;
class SpriteRenderer;
}  // namespace eng

namespace game {

// A node on the map: its picture (by runtime kind) tinted by its state, and a 2D collider that
// takes taps only while the node is revealed and not an undiscovered hidden node; a tap pressed
// or released over the UI is not the node's. State colour changes fade linearly over scaled time
// (at once with no duration, when asked, or while the view is inactive). An optional glyph
// renderer shows the kind's icon above the picture; it fades out with the fog.
class MapNodeView : public MapNodeViewBase, public eng::TapHandler {
 public:
  eng::Ref<eng::SpriteRenderer> iconRenderer;
  eng::Ref<eng::SpriteRenderer> glyphRenderer;
  std::shared_ptr<eng::Sprite> normalNodeSprite;
  std::shared_ptr<eng::Sprite> hiddenNodeSprite;
  std::shared_ptr<eng::Sprite> evacNodeSprite;
  std::shared_ptr<eng::Sprite> normalGlyph;
  std::shared_ptr<eng::Sprite> hiddenGlyph;
  std::shared_ptr<eng::Sprite> evacGlyph;
  eng::Color lockedColor{0.45f, 0.45f, 0.45f, 1};
  eng::Color reachableColor{0.45f, 0.45f, 0.45f, 1};
  eng::Color currentColor{0.4f, 0.9f, 1, 1};
  eng::Color visitedColor{0.4f, 0.9f, 1, 1};
  eng::Color clearedColor{0.4f, 0.9f, 1, 1};
  eng::Color hiddenUndiscoveredColor{0.25f, 0.25f, 0.25f, 0.65f};
  eng::Color unrevealedFogColor{0.1f, 0.1f, 0.1f, 0.15f};
  eng::Ref<eng::Collider2D> nodeCollider;

  // The standard node object under the parent: a collider of the radius, a round picture (the
  // disc) and a glyph renderer above it, both drawn at sorting order `sortingOrder` and above.
  static MapNodeView& Create(eng::Transform& parent, float radius, int sortingOrder);
  // A soft-edged white disc, made once.
  static std::shared_ptr<eng::Sprite> DiscSprite();

  void Awake() override;

  void Setup(const MapNodeData& node, MapNodeType runtimeNodeType, ClickHandler onClick) override;
  void SetVisualState(MapNodeVisualState state, bool isExplored, float transitionDuration,
                      bool instant) override;
  const std::string& NodeId() const override { return nodeId_; }
  MapNodeType NodeType() const override { return nodeType_; }
  bool TakesTaps() const override;
  void OnTap() override;

  void ApplyTypeSprite(MapNodeType type);
  // The colour and tap-ability of a state.
  void ResolveVisual(MapNodeVisualState state, bool isExplored, eng::Color& color,
                     bool& canInteract) const;
  bool IsFading() const { return colorRoutine_.IsRunning(); }

 private:
  eng::Routine LerpColor(eng::Color from, eng::Color to, float duration);
  void ApplyColor(eng::Color color);

  ClickHandler clickHandler_;
  std::string nodeId_;
  MapNodeType nodeType_ = MapNodeType::Normal;
  eng::RoutineHandle colorRoutine_;
  float glyphAlpha_ = 1.f;
};

}  // namespace game
