/*
 * Drives a real NotificationPanel through its static Push and reads back the texts on show, the
 * number still waiting, the alpha of a toast and the open state. The fixture builds a canvas, a
 * manager, the panel, a list for the toasts and a lambda that makes them, then runs one frame.
 * Tests push messages, move time on with Step or StepFor and compare the texts in display order.
 * The waits are chosen to land inside or just past the phases of a toast's life, so changed
 * durations mean changed waits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/UI/NotificationPanel.h"
#include "game/UI/UIManager.h"
#include "support/EngineFixture.h"
#include "support/UiTestCanvas.h"

namespace {

using game::NotificationPanel;
using game::NotificationToastItem;

class NotificationPanelTest : public EngineFixture {
 protected:
  NotificationPanelTest() {
    canvas = &uitest::MakeCanvas(GetScene());
    panels = &GetScene().CreateObject("UIManager").AddComponent<game::UIManager>();
    panelObject = &GetScene().CreateUIObject("NotificationPanel", *canvas);
    panel = &panelObject->AddComponent<NotificationPanel>(panels);
    eng::GameObject& list = GetScene().CreateUIObject("Messages", *panelObject);
    list.AddComponent<eng::VerticalLayoutGroup>();
    panel->messageRoot = &list.GetTransform();
    // AlphaOf reads the CanvasGroup and Shown reads the TextLabel child, so a template that drops
    // either one breaks those helpers.
    panel->messageTemplate = [](eng::Scene& scene, eng::Transform& parent) {
      eng::GameObject& toast = scene.CreateUIObject("Toast", &parent);
      toast.AddComponent<eng::CanvasGroup>();
      scene.CreateUIObject("Label", toast).AddComponent<eng::TextLabel>();
      return &toast.AddComponent<NotificationToastItem>();
    };
    // The event is static and outlives the fixture, while the lambda captures this. The destructor
    // has to remove it by token, or a panel in a later test would call into a destroyed object.
    soundToken =
        game::UIPanel::PanelSoundRequested().Add([this](const game::UIPanel&, bool) { ++sounds; });
    Step();
  }
  ~NotificationPanelTest() override { game::UIPanel::PanelSoundRequested().Remove(soundToken); }

  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (NotificationToastItem* item : panel->ActiveItems()) {
      texts.push_back(
          item->GetGameObject().GetComponentInChildren<eng::TextLabel>(true)->GetText());
    }
    return texts;
  }
  // Index 0 is the oldest toast still active. The caller must have enough toasts on show for the
  // index to exist.
  float AlphaOf(int index) const {
    return panel->ActiveItems()[index]->GetGameObject().GetComponent<eng::CanvasGroup>()->Alpha();
  }

  eng::GameObject* canvas = nullptr;
  eng::GameObject* panelObject = nullptr;
  NotificationPanel* panel = nullptr;
  game::UIManager* panels = nullptr;
  int sounds = 0;
  eng::EventToken soundToken;
};

using Texts = std::vector<std::string>;

TEST_F(NotificationPanelTest, ShowsFiveAtOnceAndQueuesTheRestInOrder) {
  EXPECT_FALSE(panel->IsOpen());
  // Seven messages meet five places, so 7 - 5 = 2 stay pending.
  for (int i = 1; i <= 7; ++i) NotificationPanel::Push("m" + std::to_string(i));
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_EQ(Shown(), (Texts{"m1", "m2", "m3", "m4", "m5"}));
  EXPECT_EQ(panel->PendingCount(), 2);
  // Long enough to end the first five, but not the two that then took their places.
  StepFor(2.9f);  // a toast lasts about 2.73 s
  EXPECT_EQ(Shown(), (Texts{"m6", "m7"}));
  EXPECT_EQ(panel->PendingCount(), 0);
  int closed = 0;
  panel->Closed.Add([&](game::UIPanel&) { ++closed; });
  StepFor(2.9f);
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(sounds, 0);  // the panel opens and closes silently
}

TEST_F(NotificationPanelTest, TrimsMessagesAndIgnoresBlankOnes) {
  NotificationPanel::Push("   ");
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_EQ(panel->PendingCount(), 0);
  NotificationPanel::Push("  金币不足。 ");
  EXPECT_EQ(Shown(), (Texts{"金币不足。"}));
  NotificationPanel::Push("第二条");
  EXPECT_EQ(Shown(), (Texts{"金币不足。", "第二条"}));
  EXPECT_EQ(panel->ActiveItems()[1]->GetTransform().SiblingIndex(), 1);
}

TEST_F(NotificationPanelTest, FadesInHoldsAndFadesOutOnRealTime) {
  NotificationPanel::Push("hello");
  // The samples fall at 0.09 s (fading in), 0.29 s and 2.29 s (holding) and 2.54 s (fading out,
  // before the end near 2.73 s).
  StepFor(0.09f);
  const float rising = AlphaOf(0);
  EXPECT_GT(rising, 0.0f);
  EXPECT_LT(rising, 1.0f);
  StepFor(0.2f);
  EXPECT_EQ(AlphaOf(0), 1.0f);
  StepFor(2.0f);
  EXPECT_EQ(AlphaOf(0), 1.0f);
  StepFor(0.25f);
  EXPECT_LT(AlphaOf(0), 1.0f);

  // "hello" is 2.54 s old here and 2.66 s old after the last wait, so it still holds index 0 and
  // the two new toasts are found at 1 and 2.
  panel->enterDuration = 0;
  NotificationPanel::Push("instant");
  EXPECT_EQ(AlphaOf(1), 1.0f);  // visible from the first frame
  panel->enterDuration = 0.1f;
  panel->holdDuration = 0;
  NotificationPanel::Push("no hold");
  StepFor(0.12f);
  EXPECT_LT(AlphaOf(2), 1.0f);  // fading out right after the fade-in
  EXPECT_GT(AlphaOf(2), 0.0f);
}

TEST_F(NotificationPanelTest, ClosingDropsQueueAndToasts) {
  // Six messages fill the five places and leave one in the queue, so Close has both to drop.
  for (int i = 0; i < 6; ++i) NotificationPanel::Push("x");
  panel->Close();
  EXPECT_EQ(panel->PendingCount(), 0);
  EXPECT_TRUE(panel->ActiveItems().empty());
  // ActiveItems empties at once, but the toast objects leave the list only when the frame carries
  // out their destruction.
  Step();
  EXPECT_EQ(panel->messageRoot->ChildCount(), 0);
}

TEST_F(NotificationPanelTest, MissingTemplateKeepsMessagesQueued) {
  panel->messageTemplate = nullptr;
  NotificationPanel::Push("kept");
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning,
                            "[NotificationPanel] Missing messageRoot or messageTemplate."));
  EXPECT_EQ(panel->PendingCount(), 1);
  EXPECT_TRUE(panel->IsOpen());
}

TEST_F(NotificationPanelTest, WithoutAPanelPushOnlyWarns) {
  GetScene().DestroyImmediate(*panelObject);
  EXPECT_FALSE(NotificationPanel::HasInstance());
  NotificationPanel::Push("lost");
  EXPECT_TRUE(log_.Contains(
      eng::LogLevel::Warning,
      "[NotificationPanel] Push ignored: NotificationPanel instance not found. message=lost"));
}

TEST_F(NotificationPanelTest, ADuplicatePanelRemovesItself) {
  eng::GameObject& other = GetScene().CreateUIObject("Second", *canvas);
  other.AddComponent<NotificationPanel>(panels);
  EXPECT_TRUE(other.IsMarkedForDestroy());
  EXPECT_EQ(NotificationPanel::Instance(), panel);
  // The duplicate registered first and takes the registry entry with it; Push still works.
  Step();
  NotificationPanel* registered = nullptr;
  EXPECT_FALSE(game::UIManager::Instance()->Registry().TryGet(registered));
  // Push reaches the panel through Instance and not through the registry, so the missing entry
  // does not stop it.
  NotificationPanel::Push("still shown");
  EXPECT_EQ(Shown(), (Texts{"still shown"}));
}

TEST_F(NotificationPanelTest, AToastViewDestroyedMidwayFreesItsPlace) {
  for (int i = 1; i <= 5; ++i) NotificationPanel::Push("m" + std::to_string(i));
  // After the frame m2 to m5 remain. One of the five places is free, so m6 shows at once instead
  // of queuing.
  GetScene().Destroy(panel->ActiveItems()[0]->GetGameObject());
  Step();
  NotificationPanel::Push("m6");
  EXPECT_EQ(Shown(), (Texts{"m2", "m3", "m4", "m5", "m6"}));
}

}  // namespace
