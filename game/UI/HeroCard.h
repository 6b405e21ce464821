#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/ui/PointerHandlers.h"
#include "game/Characters/CharacterRuntime.h"

namespace eng {
class Canvas;
class CanvasGroup;
class GameObject;
class Graphic;
class Image;
class RectTransform;
class TextLabel;
class Transform;
}  // namespace eng

namespace game {

class TeamPanel;
class UIKit;

// The card of one owned character on the party screen: portrait, name, health bar and numbers,
// class, level and recovery state. SetData binds a runtime and draws it; after every frame's
// updates the card redraws itself when the shown character, its health, level or state changed
// (never while it is dragged). Gestures go to the owning panel: a primary click asks it to open
// the character screen; a drag lifts the card under the root canvas (no longer hit by the
// pointer) and follows the pointer; at the end the card is first put back where it was lifted,
// then the panel is asked to take the drop, and when it refuses the card stays there. The party
// screen creates, binds and destroys cards; a card never changes the roster itself.
class HeroCard : public eng::Component,
                 public eng::IPointerClickHandler,
                 public eng::IBeginDragHandler,
                 public eng::IDragHandler,
                 public eng::IEndDragHandler {
 public:
  // ---- widgets (wired by the card builder)
  eng::Ref<eng::GameObject> heroImage;  // the portrait icon is rebuilt under it
  float heroImageSize = 120;
  eng::Ref<eng::Image> healthBarFill;
  eng::Ref<eng::TextLabel> heroNameText, healthText, classText, levelText, stateText;
  eng::Ref<eng::Graphic> highlightGraphic;  // the card's own graphic when unset
  eng::Color normalColor{1, 1, 1, 1};
  eng::Color previewHighlightColor{0.75f, 1, 0.75f, 1};
  std::string levelFormat = "Lv.{0}";
  std::string healthFormat = "{0}/{1}";
  UIKit* kit = nullptr;  // draws the portrait; not owned

  std::shared_ptr<CharacterRuntime> character;
  eng::Ref<TeamPanel> teamPanel;  // the owner; set by the panel

  // The card template: a kSize card under `parent`, every widget wired, bound to nothing.
  static constexpr float kWidth = 230;
  static constexpr float kHeight = 340;
  static HeroCard& Build(UIKit& kit, eng::GameObject& parent);

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  void SetData(std::shared_ptr<CharacterRuntime> runtime);
  void RefreshCard();
  void SetPreviewHighlighted(bool highlighted);
  bool NeedsRedraw() const;
  bool IsDragging() const { return isDragging_; }
  void SetOwner(TeamPanel* panel);

  void OnPointerClick(const eng::PointerEventData& data) override;
  void OnBeginDrag(const eng::PointerEventData& data) override;
  void OnDrag(const eng::PointerEventData& data) override;
  void OnEndDrag(const eng::PointerEventData& data) override;

  // ---- placement (the card's own drop and the panel's transitions)
  // Back under the parent it was lifted from, at the placeholder's place (after it with
  // keepPlaceholder) or its old index; anchored at (0, 0). Without keepPlaceholder the
  // placeholder goes.
  void RestoreToOriginalSlot(bool keepPlaceholder);
  void PlaceIntoSlot(eng::Transform* parent, int siblingIndex);
  eng::Vector3 GetPlaceholderWorldPosition() const;
  // A spacer of the card's size where the card was lifted (no gesture makes one).
  void CreatePlaceholder();
  void ReleasePlaceholder();
  bool HasPlaceholder() const { return static_cast<bool>(placeholder_); }
  // While dragged: the place the card returns to at the end of the drag, for a panel that
  // rebinds the card meanwhile.
  void SetOriginalSlot(eng::Transform& parent, int siblingIndex);
  eng::Transform* OriginalParent() const { return originalParent_.Get(); }

  static std::string RecoveryStateName(CharacterRecoveryState state);
  // Halves to even, as the health numbers are shown.
  static std::string WholeNumber(float value);

 private:
  void ResetRenderedState();
  void DrawDetails();
  void Remember();
  void SnapBackToOriginalSlot();

  eng::Ref<eng::RectTransform> rectTransform_;
  eng::Ref<eng::Canvas> rootCanvas_;
  eng::Ref<eng::CanvasGroup> canvasGroup_;
  eng::Ref<eng::Transform> originalParent_;
  int originalSiblingIndex_ = 0;
  eng::Ref<eng::GameObject> placeholder_;
  bool isDragging_ = false;
  std::optional<std::string> lastRenderedCharacterId_;
  float lastRenderedCurrentHealth_ = std::numeric_limits<float>::quiet_NaN();
  float lastRenderedMaxHealth_ = std::numeric_limits<float>::quiet_NaN();
  int32_t lastRenderedLevel_ = std::numeric_limits<int32_t>::min();
  CharacterRecoveryState lastRenderedRecoveryState_ = CharacterRecoveryState::Normal;
};

}  // namespace game
