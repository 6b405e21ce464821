#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/ui/TextLabel.h"

namespace eng {

namespace {

// The first `limit` code points of the text.
std::string CutToCodePoints(const std::string& text, int limit) {
  if (limit <= 0) return text;
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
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
  if (text == text_) return;
  text_ = std::move(text);
  Refresh();
  onValueChanged_.Raise(text_);
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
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
  if (!IsInteractable()) return;
  focused_ = true;
}

void InputField::Unfocus() {
  if (!focused_) return;
  focused_ = false;
  onEndEdit_.Raise(text_);
}

void InputField::AppendText(std::string_view typed) {
  if (!focused_) return;
  SetText(text_ + std::string(typed));
}

void InputField::Backspace() {
  if (!focused_ || text_.empty()) return;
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
  Unfocus();
  Selectable::OnDisable();
}

void InputField::Refresh() {
  if (TextLabel* label = textComponent_.Get()) label->SetText(text_);
  if (Graphic* placeholder = placeholder_.Get()) placeholder->SetEnabled(text_.empty());
}

}  // namespace eng
