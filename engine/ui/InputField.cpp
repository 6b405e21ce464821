/*
 * Keeps one string and a focus flag, and pushes both into the label and placeholder through
 * Refresh. Typing, deletion and a new character limit all go through SetText, so filtering,
 * cutting and the change event happen in one place. Focus and Unfocus switch the backend's text
 * input together with the flag, and Update applies the frame's edits only while the flag is set.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace eng {

namespace {

// The first `limit` code points of the text.
std::string CutToCodePoints(const std::string& text, int limit) {
  if (limit <= 0) return text;
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes look like 10xxxxxx, so only the first byte of each code point is
    // counted. With limit 2, "aéb" (4 bytes) is cut at i = 3, which keeps "aé" whole.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == limit) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

}  // namespace

void InputField::SetText(std::string text) {
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  text = CutToCodePoints(text, characterLimit_);
  // Compared after filtering and cutting, so typing into a full field raises no event.
  if (text == text_) return;
  text_ = std::move(text);
  Refresh();
  onValueChanged_.Raise(text_);
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  // Runs the current text through the cut again; a lower limit can therefore shorten it and raise
  // OnValueChanged.
  SetText(text_);
}

void InputField::SetTextComponent(TextLabel* label) {
  textComponent_ = label;
  if (label) label->SetRichText(false);
  Refresh();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
  placeholder_ = placeholder;
  Refresh();
}

void InputField::Focus() {
  if (!IsInteractable() || focused_) return;
  focused_ = true;
  SetTextInput(true);
  Refresh();
}

void InputField::Unfocus() {
  if (!focused_) return;
  // Cleared before the event, so a handler that calls Unfocus again returns at once and OnEndEdit
  // is not raised twice.
  focused_ = false;
  SetTextInput(false);
  Refresh();
  onEndEdit_.Raise(text_);
}

void InputField::SetTextInput(bool active) {
  if (Engine* engine = Engine::Current()) engine->GetBackend().SetTextInputActive(active);
}

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  if (!IsInteractable()) {
    Unfocus();
    return;
  }
  // Checked before the edits: a press outside drops whatever was typed in the same frame.
  if (Input::PointerDownThisFrame()) {
    const RectTransform* rect = GetGameObject().GetTransformAs<RectTransform>();
    if (!rect || !rect->ContainsScreenPoint(Input::PointerPosition())) {
      Unfocus();
      return;
    }
  }
  for (const TextEdit& edit : Input::TextEdits()) {
    if (!focused_) break;  // a handler ended editing
    switch (edit.kind) {
      case TextEdit::Kind::Text:
        AppendText(edit.text);
        break;
      case TextEdit::Kind::Backspace:
        Backspace();
        break;
      case TextEdit::Kind::Submit:
        onSubmit_.Raise(text_);
        Unfocus();
        break;
    }
  }
}

void InputField::AppendText(std::string_view typed) {
  if (!focused_) return;
  SetText(text_ + std::string(typed));
}

void InputField::Backspace() {
  if (!focused_ || text_.empty()) return;
  // Steps back over continuation bytes to the start of the last code point: for "aé" (3 bytes) end
  // goes from 2 to 1, leaving "a".
  std::size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
  SetText(text_.substr(0, end));
}

void InputField::OnPointerClick(const PointerEventData& data) {
  if (data.button == 0) Focus();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  Refresh();
}

void InputField::OnDisable() {
  // Ends an edit in progress, so the backend's text input does not stay on for a disabled field.
  Unfocus();
  Selectable::OnDisable();
}

void InputField::Refresh() {
  // The caret exists only in the label's copy; text_ never holds it.
  if (TextLabel* label = textComponent_.Get()) label->SetText(focused_ ? text_ + "|" : text_);
  if (Graphic* placeholder = placeholder_.Get())
    placeholder->SetEnabled(text_.empty() && !focused_);
}

}  // namespace eng
