#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextLabel.h"
#include "support/EngineFixture.h"
#include "support/UiTestCanvas.h"

namespace {

using Texts = std::vector<std::string>;

// A field at (100, 100) 600 x 120, focused by a tap, typed into through the backend.
class InputFieldTyping : public EngineFixture {
 protected:
  InputFieldTyping() {
    eng::GameObject& canvas = uitest::MakeCanvas(GetScene());
    eng::GameObject& object = uitest::MakeBox(GetScene(), canvas, "Field", {100, 100}, {600, 120});
    object.AddComponent<eng::Image>();
    field = &object.AddComponent<eng::InputField>();
    label = &GetScene().CreateUIObject("Text", object).AddComponent<eng::TextLabel>();
    placeholder = &GetScene().CreateUIObject("Hint", object).AddComponent<eng::TextLabel>();
    placeholder->SetText("输入名字");
    field->SetTextComponent(label);
    field->SetPlaceholder(placeholder);
    field->OnSubmit().Add([this](const std::string& t) { submitted.push_back(t); });
    field->OnEndEdit().Add([this](const std::string& t) { ended.push_back(t); });
    Step();
  }
  void Tap(float x, float y) {
    Backend().PointerDown(x, y);
    Step();
    Backend().PointerUp(x, y);
    Step();
  }
  void Type(const std::string& text) {
    Backend().TypeText(text);
    Step();
  }
  void Press(eng::Key key) {
    Backend().KeyDown(key);
    Backend().KeyUp(key);
    Step();
  }

  eng::InputField* field = nullptr;
  eng::TextLabel* label = nullptr;
  eng::TextLabel* placeholder = nullptr;
  Texts submitted, ended;
};

TEST_F(InputFieldTyping, TypedMultiByteTextAndBackspaceWorkByCodePoint) {
  Type("ignored");  // not focused yet
  EXPECT_EQ(field->GetText(), "");
  Tap(200, 150);
  ASSERT_TRUE(field->IsFocused());
  EXPECT_TRUE(Backend().TextInputActive());
  EXPECT_FALSE(placeholder->Enabled());
  Type("队长");
  Type("A🪖");
  EXPECT_EQ(field->GetText(), "队长A🪖");
  EXPECT_EQ(label->GetText(), "队长A🪖|");  // the caret follows the text
  Press(eng::Key::Backspace);                   // the four-byte emoji goes whole
  EXPECT_EQ(field->GetText(), "队长A");
  // A held key repeats: each key-down deletes one code point (here "A" and then "长").
  Backend().KeyDown(eng::Key::Backspace);
  Backend().KeyDown(eng::Key::Backspace);
  Step();
  Backend().KeyUp(eng::Key::Backspace);
  Step();
  EXPECT_EQ(field->GetText(), "队");
  // Typing in one frame is taken in arrival order.
  Backend().TypeText("甲");
  Backend().KeyDown(eng::Key::Backspace);
  Backend().TypeText("乙丙");
  Step();
  EXPECT_EQ(field->GetText(), "队乙丙");
  for (int i = 0; i < 5; ++i) Press(eng::Key::Backspace);  // more than there is
  EXPECT_EQ(field->GetText(), "");
}

TEST_F(InputFieldTyping, TheCharacterLimitCutsTypedAndPastedText) {
  field->SetCharacterLimit(4);
  Tap(200, 150);
  Type("小队");
  Type("远征军团\n第二");  // pasted: the line break goes, the rest is cut at the limit
  EXPECT_EQ(field->GetText(), "小队远征");
  Type("x");
  EXPECT_EQ(field->GetText(), "小队远征");
  Press(eng::Key::Backspace);
  Type("🪖🪖");
  EXPECT_EQ(field->GetText(), "小队远🪖");
}

TEST_F(InputFieldTyping, EnterSubmitsAndEndsEditingAPressElsewhereEndsIt) {
  Tap(200, 150);
  Type("阿尔法");
  Backend().KeyDown(eng::Key::Return);
  Backend().TypeText("after");  // typed after Enter, in the same frame: not taken
  Step();
  EXPECT_EQ(submitted, Texts{"阿尔法"});
  EXPECT_EQ(ended, Texts{"阿尔法"});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_FALSE(Backend().TextInputActive());
  EXPECT_EQ(label->GetText(), "阿尔法");

  Tap(200, 150);
  ASSERT_TRUE(field->IsFocused());
  Backend().PointerDown(900, 1500);  // somewhere else on the screen
  Backend().TypeText("x");
  Step();
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(field->GetText(), "阿尔法");
  EXPECT_EQ(ended, (Texts{"阿尔法", "阿尔法"}));
  EXPECT_EQ(submitted.size(), 1u);
}

}  // namespace
