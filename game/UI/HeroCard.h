#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/Characters/CharacterRuntime.h"

namespace eng {
class GameObject;
class Graphic;
class Image;
class TextLabel;
}  // namespace eng

namespace game {

class UIKit;

// The card of one owned character on the party screen: portrait, name, health bar and numbers,
// class, level and recovery state. SetData binds a runtime and draws it; after every frame's
// updates the card redraws itself when the shown character, its health, level or state changed.
// The party screen creates, binds and destroys cards; a card never changes the roster itself.
class HeroCard : public eng::Component {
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

  static std::string RecoveryStateName(CharacterRecoveryState state);
  // Halves to even, as the health numbers are shown.
  static std::string WholeNumber(float value);

 private:
  void ResetRenderedState();
  void DrawDetails();
  void Remember();

  bool isDragging_ = false;
  std::optional<std::string> lastRenderedCharacterId_;
  float lastRenderedCurrentHealth_ = std::numeric_limits<float>::quiet_NaN();
  float lastRenderedMaxHealth_ = std::numeric_limits<float>::quiet_NaN();
  int32_t lastRenderedLevel_ = std::numeric_limits<int32_t>::min();
  CharacterRecoveryState lastRenderedRecoveryState_ = CharacterRecoveryState::Normal;
};

}  // namespace game
