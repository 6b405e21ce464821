#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace eng {

class TextLabel;

// A single-line text field: the text shows in its text label, the placeholder graphic while the
// text is empty and the field is not focused. A click focuses it and turns the backend's text
// input on; a press anywhere else, Enter, or disabling ends editing. While focused it takes the
// frame's typing in order: text is appended (line breaks dropped, cut at the character limit),
// Backspace deletes one code point, Enter raises OnSubmit and then ends editing. A caret ("|")
// follows the text while focused.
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
  Event<const std::string&>& OnSubmit() { return onSubmit_; }

  void OnPointerClick(const PointerEventData& data) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Refresh();
  static void SetTextInput(bool active);

  std::string text_;
  int characterLimit_ = 0;
  Ref<TextLabel> textComponent_;
  Ref<Graphic> placeholder_;
  bool focused_ = false;
  Event<const std::string&> onValueChanged_;
  Event<const std::string&> onEndEdit_;
  Event<const std::string&> onSubmit_;
};

}  // namespace eng
