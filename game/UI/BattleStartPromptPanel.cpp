/*
 * Runs the banner as one tween sequence whose end closes the panel. Play checks the three wired
 * parts and opens the panel, OnOpen puts the look at its start and builds the sequence, and the
 * completion callback calls Close, which leads to OnClose and a reset look. The running sequence
 * is held in playSequence_, so a reopen, an early close or destruction can stop it before anything
 * else touches the same alpha and scale.
 */
#include "game/UI/BattleStartPromptPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace game {

// Registers before checking the parts, so an unwired banner is still registered and only its setup
// is skipped.
void BattleStartPromptPanel::Awake() {
  SetPanelLayer(UILayer::Overlay);
  RegisterSelf();
  if (!HasParts()) return;
  canvasGroup.Get()->SetInteractable(false);
  canvasGroup.Get()->SetBlocksRaycasts(true);
  backgroundImage.Get()->SetRaycastTarget(true);
  messageLabel.Get()->SetRaycastTarget(false);
  ResetLook();
}

void BattleStartPromptPanel::OnDestroy() {
  KillSequence();
  UnregisterSelf();
}

bool BattleStartPromptPanel::HasParts() const {
  return canvasGroup && backgroundImage && messageLabel;
}

void BattleStartPromptPanel::ResetLook() {
  if (eng::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(0.f);
  if (eng::TextLabel* label = messageLabel.Get()) label->GetTransform().SetLocalScale({1, 1, 1});
}

// The member is emptied before Kill, so code that comes back here while the sequence is being
// killed finds nothing left to kill.
void BattleStartPromptPanel::KillSequence() {
  if (playSequence_) {
    auto sequence = std::move(playSequence_);
    playSequence_.reset();
    sequence->Kill(false);
  }
}

// Checks all three parts before giving up, so one run logs a warning for each missing one.
void BattleStartPromptPanel::Play() {
  bool ok = true;
  if (!canvasGroup) {
    eng::Log::Warning("[BattleStartPromptPanel] canvasGroup is not assigned.");
    ok = false;
  }
  if (!backgroundImage) {
    eng::Log::Warning("[BattleStartPromptPanel] backgroundImage is not assigned.");
    ok = false;
  }
  if (!messageLabel) {
    eng::Log::Warning("[BattleStartPromptPanel] messageLabel is not assigned.");
    ok = false;
  }
  if (ok) Open();
}

void BattleStartPromptPanel::OnOpen(const PanelContext&) {
  if (!HasParts()) return;
  GetTransform().SetAsLastSibling();
  eng::CanvasGroup& group = *canvasGroup.Get();
  eng::Transform& label = messageLabel.Get()->GetTransform();
  // A zero or negative start scale is raised to 0.1; the default 0.92 passes unchanged.
  const float startScale = std::max(enterStartScale, 0.1f);
  group.SetAlpha(0.f);
  label.SetLocalScale({startScale, startScale, startScale});
  KillSequence();
  const float in = std::max(fadeInDuration, 0.f);
  const float hold = std::max(holdDuration, 0.f);
  const float out = std::max(fadeOutDuration, 0.f);
  auto sequence = eng::Sequence::Create();
  auto fadeIn = eng::Tweens::Fade(group, 1.f, in);
  fadeIn->SetEase(eng::Ease::OutCubic);
  auto grow = eng::Tweens::Scale(label, 1.f, in);
  grow->SetEase(eng::Ease::OutBack);
  auto fadeOut = eng::Tweens::Fade(group, 0.f, out);
  fadeOut->SetEase(eng::Ease::InCubic);
  auto swell = eng::Tweens::Scale(label, 1.03f, out);
  swell->SetEase(eng::Ease::InCubic);
  // With the defaults, fade-in and growth run from 0 to 0.18 s, the hold lasts until 0.93 s, and
  // fade-out and swell end at 1.13 s.
  sequence->Append(fadeIn).Join(grow).AppendInterval(hold).Append(fadeOut).Join(swell);
  eng::Ref<BattleStartPromptPanel> self(this);
  sequence->OnComplete([self] {
    if (BattleStartPromptPanel* panel = self.Get()) {
      // Dropped before Close, so the KillSequence in OnClose does not kill the sequence whose
      // callback is running.
      panel->playSequence_.reset();
      panel->Close();
    }
  });
  playSequence_ = sequence;
}

void BattleStartPromptPanel::OnClose() {
  KillSequence();
  ResetLook();
}

}  // namespace game
