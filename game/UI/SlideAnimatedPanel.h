#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/tween/Tweener.h"
#include "game/UI/UIPanel.h"

namespace eng {
class RectTransform;
}

namespace game {

// A panel that slides its anchored position in from the left when opened and back out when
// closed; it counts as open until the slide-out has ended.
class SlideAnimatedPanel : public UIPanel {
 public:
  using UIPanel::UIPanel;
  // Settings ("Slide Animation").
  float enterDuration = 0.35f;
  float enterOffset = 120.f;
  float exitDuration = 0.25f;
  float exitOffset = 120.f;

  void Close() override;
  void OnDestroy() override;

  bool IsClosing() const { return isClosing_; }
  eng::Vector2 OpenedAnchoredPos() const { return openedAnchoredPos_; }
  bool HasOpenedAnchoredPos() const { return hasOpenedAnchoredPos_; }
  const eng::TweenerPtr<eng::Vector2>& EnterTween() const { return enterTween_; }
  const eng::TweenerPtr<eng::Vector2>& ExitTween() const { return exitTween_; }

 protected:
  void OnOpen(const PanelContext& context) override;
  // For panels that open without the entrance: a running slide-out stops without completing the
  // close, and the panel stands at its opened position (recorded now on the first opening).
  void ShowInPlace();
  virtual bool UseSlideAnimation() const { return true; }
  virtual eng::Vector2 GetEnterStartPos(eng::Vector2 openedPos, const eng::RectTransform& rect);
  virtual eng::Vector2 GetExitEndPos(eng::Vector2 openedPos, const eng::RectTransform& rect);

  eng::RectTransform* PanelRect();

 private:
  float SlideWidth(const eng::RectTransform& rect) const;
  eng::Vector2 OpenedPosition(const eng::RectTransform& rect);
  void PlayEnter();
  void PlayExit();
  static void KillTween(eng::TweenerPtr<eng::Vector2>& tween);

  eng::Ref<eng::RectTransform> panelRectTransform_;
  bool rectLookedUp_ = false;
  eng::TweenerPtr<eng::Vector2> enterTween_;
  eng::TweenerPtr<eng::Vector2> exitTween_;
  eng::Vector2 openedAnchoredPos_{};
  bool hasOpenedAnchoredPos_ = false;
  bool isClosing_ = false;
};

}  // namespace game
