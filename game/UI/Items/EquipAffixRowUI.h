#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"

namespace eng {
class Button;
class CanvasGroup;
class LayoutElement;
class TextLabel;
}  // namespace eng

namespace game {

// One row of the forge's affix list: the affix text and its clear button. A row can start
// hidden and type its text in (unscaled time); hidden rows leave the layout.
class EquipAffixRowUI : public eng::Component {
 public:
  eng::Ref<eng::TextLabel> affixText;
  eng::Ref<eng::Button> clearButton;
  eng::Ref<eng::CanvasGroup> canvasGroup;
  eng::Ref<eng::LayoutElement> layoutElement;
  float fadeDuration = 0.2f;
  std::function<void(const std::string&)> onClickClear;

  const std::string& BoundAffixId() const { return affixId_; }
  const std::string& FullText() const { return fullText_; }
  bool IsRevealing() const { return reveal_.IsRunning(); }

  void Awake() override;
  void OnDestroy() override;

  void Bind(const std::string& id, const std::string& text,
            std::function<void(const std::string&)> onClear, bool clearEnabled, bool startHidden);
  void SetVisible(bool visible);
  void SetAlpha(float alpha);
  void PlayReveal(bool useTypewriter);
  void PlayFadeIn() { PlayReveal(false); }

 private:
  eng::Routine Reveal(bool useTypewriter);

  std::string affixId_;
  std::string fullText_;
  eng::RoutineHandle reveal_;
  eng::EventToken clearToken_;
};

}  // namespace game
