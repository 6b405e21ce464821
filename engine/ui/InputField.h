#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace eng {

class TextLabel;

// A single-line text field: the text shows in its text label, the placeholder graphic while the
// text is empty. A click focuses it; typed text arrives through the engine's text entry (none on
// the headless backend), or is set by code.
class InputField : public Selectable, public IPointerClickHandler {
 public:
  const std::string& GetText() const { return text_; }
  // Sets the text (cut to the character limit) and raises OnValueChanged when it changed.
  void SetText(std::string text);
  // 0 = no limit; counted in code points.
  int CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);

  TextLabel* TextComponent() const { return textComponent_.Get(); }
  void SetTextComponent(TextLabel* label);
  Graphic* Placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Graphic* placeholder);

  bool IsFocused() const { return focused_; }
  void Focus();
  // Ends editing: raises OnEndEdit with the text.
  void Unfocus();
  // Typed text while focused (line breaks are dropped: single line).
  void AppendText(std::string_view typed);
  void Backspace();

  Event<const std::string&>& OnValueChanged() { return onValueChanged_; }
  Event<const std::string&>& OnEndEdit() { return onEndEdit_; }

  void OnPointerClick(const PointerEventData& data) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh();

  std::string text_;
  int characterLimit_ = 0;
  Ref<TextLabel> textComponent_;
  Ref<Graphic> placeholder_;
  bool focused_ = false;
  Event<const std::string&> onValueChanged_;
  Event<const std::string&> onEndEdit_;
};

}  // namespace eng
