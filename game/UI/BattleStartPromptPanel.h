#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "game/UI/UIPanel.h"

namespace eng {
class CanvasGroup;
class Image;
class Sequence;
class TextLabel;
}  // namespace eng

namespace game {

// The banner before an encounter battle: fades and scales in, holds, fades out, then closes
// itself (1.13 s with the defaults). While it shows it swallows every tap. It plays only with
// its three parts wired; the mode controller waits while it is open, so a banner that cannot
// play lets the battle start at once.
class BattleStartPromptPanel : public UIPanel {
 public:
  using UIPanel::UIPanel;
  float fadeInDuration = 0.18f;
  float holdDuration = 0.75f;
  float fadeOutDuration = 0.2f;
  float enterStartScale = 0.92f;
  eng::Ref<eng::CanvasGroup> canvasGroup;
  eng::Ref<eng::Image> backgroundImage;
  eng::Ref<eng::TextLabel> messageLabel;

  bool BlocksWorldInput() const override { return true; }
  void Play();

  void Awake() override;
  void OnDestroy() override;

 protected:
  void OnOpen(const PanelContext& context) override;
  void OnClose() override;

 private:
  bool HasParts() const;
  void ResetLook();
  void KillSequence();

  std::shared_ptr<eng::Sequence> playSequence_;
};

}  // namespace game
