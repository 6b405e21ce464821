/*
 * Slides a panel in from the left on opening and back out on closing. Opening remembers the
 * resting position and PlayEnter tweens towards it. Close marks the panel as closing and PlayExit
 * tweens away; that tween's completion then finishes the close. With sliding off or no rect, Close
 * goes straight to the base class. isClosing_ spans the exit tween and must be cleared on
 * reopening, or later Close calls would be ignored.
 */
#include "game/UI/SlideAnimatedPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace game {

eng::RectTransform* SlideAnimatedPanel::PanelRect() {
  if (!rectLookedUp_) {
    panelRectTransform_ = GetGameObject().GetTransformAs<eng::RectTransform>();
    rectLookedUp_ = true;
  }
  return panelRectTransform_.Get();
}

float SlideAnimatedPanel::SlideWidth(const eng::RectTransform& rect) const {
  const float width = rect.GetRect().width;
  // A rect without a positive width falls back to 80% of the screen: 864 on a 1080 wide one.
  return width > 0 ? width : 0.8f * static_cast<float>(eng::Screen::Width());
}

eng::Vector2 SlideAnimatedPanel::GetEnterStartPos(eng::Vector2 openedPos,
                                                  const eng::RectTransform& rect) {
  // An opened x of 0, a width of 900 and an offset of 40 would start the panel at -940.
  return {openedPos.x - SlideWidth(rect) - enterOffset, openedPos.y};
}

eng::Vector2 SlideAnimatedPanel::GetExitEndPos(eng::Vector2 openedPos,
                                               const eng::RectTransform& rect) {
  return {openedPos.x - SlideWidth(rect) - exitOffset, openedPos.y};
}

void SlideAnimatedPanel::KillTween(eng::TweenerPtr<eng::Vector2>& tween) {
  if (tween) tween->Kill(false);
  tween.reset();
}

eng::Vector2 SlideAnimatedPanel::OpenedPosition(const eng::RectTransform& rect) {
  if (!hasOpenedAnchoredPos_) {
    openedAnchoredPos_ = rect.AnchoredPosition();
    hasOpenedAnchoredPos_ = true;
  }
  return openedAnchoredPos_;
}

void SlideAnimatedPanel::OnOpen(const PanelContext& /*context*/) {
  isClosing_ = false;
  KillTween(exitTween_);
  if (UseSlideAnimation()) {
    PlayEnter();
    return;
  }
  if (eng::RectTransform* rect = PanelRect()) {
    // Without sliding the position is read afresh at each opening, not just the first time as in
    // OpenedPosition.
    openedAnchoredPos_ = rect->AnchoredPosition();
    hasOpenedAnchoredPos_ = true;
  }
}

void SlideAnimatedPanel::ShowInPlace() {
  isClosing_ = false;
  KillTween(exitTween_);
  KillTween(enterTween_);
  if (eng::RectTransform* rect = PanelRect()) rect->SetAnchoredPosition(OpenedPosition(*rect));
}

void SlideAnimatedPanel::PlayEnter() {
  eng::RectTransform* rect = PanelRect();
  if (!rect) return;
  KillTween(enterTween_);
  // Read before the rect is moved; otherwise the first opening would remember the start of the
  // slide as the resting place.
  const eng::Vector2 opened = OpenedPosition(*rect);
  rect->SetAnchoredPosition(GetEnterStartPos(opened, *rect));
  enterTween_ = eng::Tweens::AnchorPos(*rect, opened, enterDuration);
  enterTween_->SetEase(eng::Ease::OutCubic);
}

void SlideAnimatedPanel::Close() {
  if (!GetGameObject().ActiveSelf() || isClosing_) return;
  if (UseSlideAnimation() && PanelRect() != nullptr) {
    PlayPanelCloseAudio();
    isClosing_ = true;
    KillTween(enterTween_);
    KillTween(exitTween_);
    PlayExit();
    return;
  }
  UIPanel::Close();
}

void SlideAnimatedPanel::PlayExit() {
  eng::RectTransform* rect = PanelRect();
  if (!rect) {
    UIPanel::Close();
    return;
  }
  const eng::Vector2 opened = OpenedPosition(*rect);
  exitTween_ = eng::Tweens::AnchorPos(*rect, GetExitEndPos(opened, *rect), exitDuration);
  exitTween_->SetEase(eng::Ease::InCubic);
  eng::Ref<SlideAnimatedPanel> self(this);
  exitTween_->OnComplete([self] {
    SlideAnimatedPanel* panel = self.Get();
    if (!panel) return;
    // The exit state is cleared before CompleteClose, so code run by it finds no exit in progress.
    panel->exitTween_.reset();
    panel->isClosing_ = false;
    panel->CompleteClose();
    // The rect returns to its resting place only after the close, ready for an opening that reads
    // its position directly.
    if (eng::RectTransform* r = panel->PanelRect()) {
      r->SetAnchoredPosition(panel->openedAnchoredPos_);
    }
  });
}

void SlideAnimatedPanel::OnDestroy() {
  KillTween(enterTween_);
  KillTween(exitTween_);
}

}  // namespace game
