#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {

// Tint colours of a selectable's states; the chosen one times the multiplier becomes the target
// graphic's tint (its own colour is left alone).
struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.f};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.f};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.f};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

// Base of interactive widgets: interactable flag (also off while a canvas group above turns
// interaction off), hover and press state, colour tint on a target graphic.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // Interactable and not switched off by a canvas group above.
  bool IsInteractable() const;

  Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
  void SetTargetGraphic(Graphic* graphic);
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& colors);
  Transition GetTransition() const { return transition_; }
  void SetTransition(Transition transition);

  State CurrentState() const;
  bool IsHovered() const { return hovered_; }
  bool IsPressed() const { return pressed_; }

  void OnPointerEnter(const PointerEventData& data) override;
  void OnPointerExit(const PointerEventData& data) override;
  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  void ApplyTint();

 private:
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  bool targetChosen_ = false;
  ColorBlock colors_;
  Transition transition_ = Transition::ColorTint;
  bool hovered_ = false;
  bool pressed_ = false;
  State appliedState_ = State::Normal;
  bool tintApplied_ = false;
};

}  // namespace eng
