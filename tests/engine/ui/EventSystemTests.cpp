/*
 * Drives the UI event system from outside: pointer input goes into the backend, a Step runs one
 * frame, and recorder components write the callbacks they get into one shared log. The tests
 * compare that log in order, so the sequence of events counts as much as their presence. Take
 * empties the log, which lets each check see only what is new. Hits asks for the raycast list and
 * sends no events. A box at {100, 100} of size {200, 200} covers 100 to 300 on both axes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"
#include "support/UiTestCanvas.h"

namespace {

using eng::GameObject;
using eng::PointerEventData;
using eng::Vector2;

// Writes "Object:Event" for every pointer callback it gets.
class PointerRecorder : public eng::Component,
                        public eng::IPointerEnterHandler,
                        public eng::IPointerExitHandler,
                        public eng::IPointerDownHandler,
                        public eng::IPointerUpHandler,
                        public eng::IPointerClickHandler {
 public:
  explicit PointerRecorder(std::vector<std::string>& log) : log_(log) {}
  void OnPointerEnter(const PointerEventData&) override { Add("enter"); }
  void OnPointerExit(const PointerEventData&) override { Add("exit"); }
  void OnPointerDown(const PointerEventData&) override { Add("down"); }
  void OnPointerUp(const PointerEventData&) override { Add("up"); }
  void OnPointerClick(const PointerEventData&) override { Add("click"); }

 private:
  void Add(const char* what) { log_.push_back(Name() + ":" + what); }
  std::vector<std::string>& log_;
};

// Writes "Object:event@x", with x cut to a whole number, so a test can see at which pointer
// position each drag event was sent. The y position is not recorded.
class DragRecorder : public eng::Component,
                     public eng::IBeginDragHandler,
                     public eng::IDragHandler,
                     public eng::IEndDragHandler {
 public:
  explicit DragRecorder(std::vector<std::string>& log) : log_(log) {}
  void OnBeginDrag(const PointerEventData& d) override { Add("begin", d); }
  void OnDrag(const PointerEventData& d) override { Add("drag", d); }
  void OnEndDrag(const PointerEventData& d) override { Add("end", d); }

 private:
  void Add(const char* what, const PointerEventData& d) {
    log_.push_back(Name() + ":" + what + "@" + std::to_string(static_cast<int>(d.position.x)));
  }
  std::vector<std::string>& log_;
};

class UiEventsTest : public EngineFixture {
 protected:
  // The base class is complete at this point, so its scene can already take the canvas.
  UiEventsTest() : canvas(uitest::MakeCanvas(GetScene())) {}

  // The Image is what makes the box a raycast target. With `record` false the box can still be hit
  // and cover others, but it writes nothing to the log.
  GameObject& Box(GameObject& parent, const std::string& name, Vector2 pos, Vector2 size,
                  bool record = true) {
    GameObject& box = uitest::MakeBox(GetScene(), parent, name, pos, size);
    box.AddComponent<eng::Image>();
    if (record) box.AddComponent<PointerRecorder>(log);
    return box;
  }
  // Down, Move and Up each feed in one input and run one frame, so the events are in the log on
  // return and two calls never share a frame.
  void Down(float x, float y) {
    Backend().PointerDown(x, y);
    Step();
  }
  void Move(float x, float y) {
    Backend().PointerMove(x, y);
    Step();
  }
  void Up(float x, float y) {
    Backend().PointerUp(x, y);
    Step();
  }
  std::vector<std::string> Take() {
    auto out = log;
    log.clear();
    return out;
  }
  // Returns the names in the order of the raycast results. It needs a current event system, which
  // it uses without a check.
  std::vector<std::string> Hits(float x, float y) {
    std::vector<eng::RaycastResult> results;
    eng::EventSystem::Current()->RaycastAll({x, y}, results);
    std::vector<std::string> names;
    for (const auto& r : results) names.push_back(r.gameObject->Name());
    return names;
  }

  GameObject& canvas;
  // Recorders keep a reference to this vector. It is not the inherited log_, which the tests
  // search for engine error messages.
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(UiEventsTest, RaycastListsTopmostFirstAndHonoursTargetsAndGroups) {
  GameObject& back = Box(canvas, "Back", {0, 0}, {500, 500}, false);
  GameObject& front = Box(canvas, "Front", {100, 100}, {200, 200}, false);
  Box(front, "Child", {0, 0}, {50, 50}, false);
  // A child lies above its parent and a later sibling above an earlier one. Child covers only 100
  // to 150, so it is missing at (250, 250).
  EXPECT_EQ(Hits(120, 120), (Log{"Child", "Front", "Back"}));
  EXPECT_EQ(Hits(250, 250), (Log{"Front", "Back"}));
  EXPECT_EQ(Hits(700, 700), Log{});

  // Takes out Front's own image alone; Child stays a target, as the check after the group is
  // switched back shows.
  front.GetComponent<eng::Image>()->SetRaycastTarget(false);
  EXPECT_EQ(Hits(250, 250), (Log{"Back"}));
  auto& group = front.AddComponent<eng::CanvasGroup>();
  // A group works on its whole subtree, so Child is no longer hit either.
  group.SetBlocksRaycasts(false);
  EXPECT_EQ(Hits(120, 120), (Log{"Back"}));
  group.SetBlocksRaycasts(true);
  EXPECT_EQ(Hits(120, 120), (Log{"Child", "Back"}));
  front.SetActive(false);
  EXPECT_EQ(Hits(120, 120), (Log{"Back"}));
  back.SetActive(false);
  // With both boxes inactive nothing is left under the pointer; the canvas itself does not count
  // as UI.
  EXPECT_FALSE(eng::EventSystem::Current()->IsPointerOverUI({120, 120}));
}

TEST_F(UiEventsTest, HigherSortOrderCanvasIsHitFirstAndRotatedRectsHitByShape) {
  // The fixture's canvas is below this one, which has sort order 10, so Bar comes before Low
  // whatever their sizes.
  GameObject& top = uitest::MakeCanvas(GetScene(), 10);
  Box(canvas, "Low", {0, 0}, {400, 400}, false);
  GameObject& bar = Box(top, "Bar", {150, 0}, {100, 400}, false);  // tall and thin
  EXPECT_EQ(Hits(200, 300), (Log{"Bar", "Low"}));
  auto* rect = bar.GetTransformAs<eng::RectTransform>();
  // With the pivot in the middle and the anchor at (200, 200), the quarter turn makes Bar cover x
  // 0 to 400 and y 150 to 250. (200, 300) now misses it and (350, 220) hits it, which a test
  // against the unrotated bounds would get the other way round.
  rect->SetPivot({0.5f, 0.5f});
  rect->SetAnchoredPosition({200, 200});
  rect->SetLocalEulerZ(90);  // now wide and flat around (200, 200)
  EXPECT_EQ(Hits(200, 300), (Log{"Low"}));
  EXPECT_EQ(Hits(350, 220), (Log{"Bar", "Low"}));
}

TEST_F(UiEventsTest, HoverEntersAndExitsUpToTheCommonAncestor) {
  GameObject& grid = Box(canvas, "Grid", {0, 0}, {600, 600});
  Box(grid, "Item", {100, 100}, {100, 100});
  GameObject& other = Box(canvas, "Other", {700, 0}, {300, 300});
  Move(50, 50);
  EXPECT_EQ(Take(), (Log{"Grid:enter"}));
  Move(150, 150);  // onto the item inside the grid: the grid gets no exit
  EXPECT_EQ(Take(), (Log{"Item:enter"}));
  // Going back to the grid is only an exit for the item; the grid was never left, so it gets no
  // second enter.
  Move(50, 50);
  EXPECT_EQ(Take(), (Log{"Item:exit"}));
  Move(150, 150);
  Take();
  Move(800, 100);  // to another branch: both leave, innermost first
  EXPECT_EQ(Take(), (Log{"Item:exit", "Grid:exit", "Other:enter"}));
  // Outside every box there is nothing to enter, so the only event is the exit.
  Move(2000, 2000);
  EXPECT_EQ(Take(), (Log{"Other:exit"}));
  (void)other;
}

TEST_F(UiEventsTest, PressReleaseAndClickGoToThePressTarget) {
  Box(canvas, "A", {0, 0}, {300, 300});
  Box(canvas, "B", {500, 0}, {300, 300});
  Down(100, 100);
  // A press without a move before it updates the hover first, so enter comes ahead of down.
  EXPECT_EQ(Take(), (Log{"A:enter", "A:down"}));
  // 10 px from the press is near enough for a click, and up comes before it.
  Up(110, 100);
  EXPECT_EQ(Take(), (Log{"A:up", "A:click"}));

  // Released over another element: up still goes to A, hover follows the pointer, no click.
  Down(100, 100);
  Take();
  Move(600, 100);
  EXPECT_EQ(Take(), (Log{"A:exit", "B:enter"}));
  Up(600, 100);
  // B gets no up although the pointer is over it: the press belongs to A until the release.
  EXPECT_EQ(Take(), (Log{"A:up"}));
}

TEST_F(UiEventsTest, DownGoesToTheNearestHandlerUpTheHierarchy) {
  GameObject& parent = Box(canvas, "Parent", {0, 0}, {400, 400});
  Box(parent, "Plain", {50, 50}, {100, 100}, false);  // hit, but handles nothing
  Down(80, 80);
  // The raycast meets Plain first, which has an image but no handlers, so each event climbs to
  // Parent, the click included.
  EXPECT_EQ(Take(), (Log{"Parent:enter", "Parent:down"}));
  Up(80, 80);
  EXPECT_EQ(Take(), (Log{"Parent:up", "Parent:click"}));
}

TEST_F(UiEventsTest, DragStartsAtTheThresholdAndSuppressesTheClick) {
  GameObject& card = Box(canvas, "Card", {0, 0}, {400, 400});
  card.AddComponent<DragRecorder>(log);
  Down(100, 100);
  Move(111, 100);  // 11 px: still a press
  EXPECT_EQ(Take(), (Log{"Card:enter", "Card:down"}));
  Move(112, 100);  // 12 px: the drag begins
  // The move that crosses the threshold sends both begin and a first drag, at the same position.
  EXPECT_EQ(Take(), (Log{"Card:begin@112", "Card:drag@112"}));
  Move(150, 100);
  EXPECT_EQ(Take(), (Log{"Card:drag@150"}));
  Up(150, 100);
  // The release reports up before the end of the drag, and no click follows.
  EXPECT_EQ(Take(), (Log{"Card:up", "Card:end@150"}));

  // The pointer is still over the card, so there is no new enter. It moves 5 px and back, never
  // reaches the threshold, and the click goes through.
  Down(100, 100);
  Move(105, 100);
  Up(100, 100);
  EXPECT_EQ(Take(), (Log{"Card:down", "Card:up", "Card:click"}));
}

TEST_F(UiEventsTest, ButtonsClickOnlyWhenInteractableAndListenersAreGuarded) {
  GameObject& object = Box(canvas, "Button", {0, 0}, {200, 100}, false);
  auto& button = object.AddComponent<eng::Button>();
  int clicks = 0;
  // Registered ahead of the counting listener, so the count also shows that an exception does not
  // stop those after it.
  button.AddClickListener([] { throw std::runtime_error("boom"); });
  const eng::EventToken counted = button.AddClickListener([&] { ++clicks; });
  auto click = [&] {
    Down(50, 50);
    Up(50, 50);
  };
  click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "boom"));

  button.SetInteractable(false);
  click();
  EXPECT_EQ(clicks, 1);
  button.SetInteractable(true);
  // The group sits on the canvas, above the button, and its flag must block the click although the
  // button's own flag is true.
  auto& group = canvas.AddComponent<eng::CanvasGroup>();
  group.SetInteractable(false);
  click();
  EXPECT_EQ(clicks, 1);
  group.SetInteractable(true);
  click();
  EXPECT_EQ(clicks, 2);

  // The token removes just the counting listener; the throwing one stays registered.
  EXPECT_TRUE(button.RemoveClickListener(counted));
  click();
  EXPECT_EQ(clicks, 2);
  // Added and then removed along with the rest, so the click must find no listener at all.
  button.AddClickListener([&] { ++clicks; });
  button.RemoveAllClickListeners();
  click();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(button.ClickListenerCount(), 0);
}

TEST_F(UiEventsTest, ButtonTintMultipliesTheTargetWithoutTouchingItsColour) {
  GameObject& object = Box(canvas, "Button", {0, 0}, {200, 100}, false);
  auto* image = object.GetComponent<eng::Image>();
  image->SetColor({0.5f, 0.5f, 1, 1});
  auto& button = object.AddComponent<eng::Button>();
  eng::ColorBlock colors;
  colors.disabledColor = {0.5f, 0.5f, 0.5f, 1};
  colors.pressedColor = {0.25f, 0.25f, 0.25f, 1};
  button.SetColors(colors);
  // In its normal state the button multiplies by white, which leaves the image as it is.
  EXPECT_TRUE(image->TintMultiplier() == eng::Color::White());
  Down(50, 50);
  EXPECT_TRUE(image->TintMultiplier() == colors.pressedColor);
  Up(50, 50);
  button.SetInteractable(false);
  // The tint changes with the call itself; no frame has run in between.
  EXPECT_TRUE(image->TintMultiplier() == colors.disabledColor);
  EXPECT_TRUE(image->GetColor() == eng::Color(0.5f, 0.5f, 1, 1));
  // The image's own colour times the tint: red 0.5 * 0.5 = 0.25, blue 1 * 0.5 = 0.5. GetColor must
  // not show the product, or each state change would darken the image further.
  const eng::Color drawn = image->DrawnColor(1);
  EXPECT_FLOAT_EQ(drawn.r, 0.25f);
  EXPECT_FLOAT_EQ(drawn.b, 0.5f);
}

}  // namespace

#include "engine/ui/InputField.h"
#include "engine/ui/TextLabel.h"

namespace {

TEST_F(UiEventsTest, InputFieldShowsTextOrPlaceholderAndFocusesOnClick) {
  GameObject& object = Box(canvas, "Field", {0, 0}, {220, 32}, false);
  auto& field = object.AddComponent<eng::InputField>();
  auto& text = GetScene().CreateUIObject("Text", object).AddComponent<eng::TextLabel>();
  auto& placeholder =
      GetScene().CreateUIObject("Placeholder", object).AddComponent<eng::TextLabel>();
  placeholder.SetText("输入角色ID");
  field.SetTextComponent(&text);
  field.SetPlaceholder(&placeholder);
  // The field is still empty, so the placeholder shows. Connecting the label has also turned its
  // rich text off, so tags in the input are not read as markup.
  EXPECT_TRUE(placeholder.Enabled());
  EXPECT_FALSE(text.RichTextEnabled());
  std::vector<std::string> changes;
  field.OnValueChanged().Add([&](const std::string& t) { changes.push_back(t); });
  // The line break is dropped, and the change listener gets the text without it.
  field.SetText("hero_01\n");
  EXPECT_EQ(text.GetText(), "hero_01");
  EXPECT_FALSE(placeholder.Enabled());

  field.AppendText("x");  // not focused: ignored
  // Only a full click inside the field gives it the focus that AppendText asks for.
  Down(10, 10);
  Up(10, 10);
  EXPECT_TRUE(field.IsFocused());
  field.AppendText("金");
  // The last character takes three bytes in UTF-8. Backspace has to remove it whole; the second
  // call then takes the "1".
  field.Backspace();
  field.Backspace();
  EXPECT_EQ(field.GetText(), "hero_0");
  // Lowering the limit cuts text that is already there and reports it as a change.
  field.SetCharacterLimit(3);
  EXPECT_EQ(field.GetText(), "her");
  // One entry for each real change; the "x" that was ignored left none.
  EXPECT_EQ(changes, (Log{"hero_01", "hero_01金", "hero_01", "hero_0", "her"}));
}

}  // namespace

namespace {

class ThrowingDown : public eng::Component, public eng::IPointerDownHandler {
 public:
  void OnPointerDown(const eng::PointerEventData&) override { throw std::runtime_error("bad"); }
};

TEST_F(UiEventsTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
  GameObject& box = Box(canvas, "Box", {0, 0}, {100, 100}, false);
  // Sits on the same object as the recorder and is added first, so the recorder's "down" proves
  // that delivery went on after the exception.
  box.AddComponent<ThrowingDown>();
  box.AddComponent<PointerRecorder>(log);
  Down(10, 10);
  EXPECT_EQ(Take(), (Log{"Box:enter", "Box:down"}));
  // The logged error names the type of the component that threw.
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "ThrowingDown"));
  // The failed down must not cost the object its press: up and click still arrive.
  Up(10, 10);
  EXPECT_EQ(Take(), (Log{"Box:up", "Box:click"}));
}

}  // namespace

namespace {

TEST_F(UiEventsTest, TouchPointersLeaveAfterTheRelease) {
  // In touch mode the pointer is gone once it is released, so exit follows the click in the same
  // frame. In the mouse tests, exit waits until the pointer moves away.
  eng::EventSystem::Current()->SetTouchMode(true);
  Box(canvas, "Grid", {0, 0}, {300, 300});
  Down(100, 100);
  Up(100, 100);
  EXPECT_EQ(Take(), (Log{"Grid:enter", "Grid:down", "Grid:up", "Grid:click", "Grid:exit"}));
}

}  // namespace

namespace {

TEST_F(UiEventsTest, AClickMayDestroyAndRebuildTheButtonsItCameFrom) {
  GameObject& row = Box(canvas, "Row", {0, 0}, {400, 100}, false);
  int rebuilt = 0;
  // A std::function, because a lambda cannot call itself by its own name. The listeners hold
  // `build` and `rebuilt` by reference, so both must outlive the last click.
  std::function<void()> build = [&] {
    // Destroy only marks the children, which are freed later in the frame, so the loop can walk
    // the list while it destroys them.
    for (eng::Transform* child : row.GetTransform().Children()) {
      GetScene().Destroy(child->GetGameObject());
    }
    GameObject& b = Box(row, "Action", {0, 0}, {200, 100}, false);
    b.AddComponent<eng::Button>().AddClickListener([&] {
      ++rebuilt;
      // Destroys the button whose listener is running right now. That button and its listener have
      // to survive until the call returns.
      build();
    });
  };
  build();
  Down(50, 50);
  Up(50, 50);
  EXPECT_EQ(rebuilt, 1);
  Step();  // the old button is freed at the end of the frame
  EXPECT_EQ(row.GetTransform().ChildCount(), 1);
  Down(50, 50);
  Up(50, 50);
  // The second click reaches the new button and counts once; the destroyed one takes no part.
  EXPECT_EQ(rebuilt, 2);
}

}  // namespace

#include <variant>

#include "engine/draw/DrawList.h"
#include "engine/ui/UISystem.h"

namespace {

// Two root canvases left at the default sort order, one box on each at the same place: the one
// drawn last is on top, so it must be hit first and take the click.
TEST_F(UiEventsTest, CanvasesOfEqualSortOrderAreHitInDrawOrder) {
  GameObject& later = uitest::MakeCanvas(GetScene());
  GameObject& under = Box(canvas, "Under", {0, 0}, {300, 300});
  // The two colours let the draw list show which box was painted last.
  under.GetComponent<eng::Image>()->SetColor(eng::Color::Red());
  GameObject& over = Box(later, "Over", {0, 0}, {300, 300});
  over.GetComponent<eng::Image>()->SetColor(eng::Color::Blue());

  eng::DrawList list;
  GetEngine().GetModule<eng::UISystem>().BuildDrawList(list);
  ASSERT_EQ(list.batches.size(), 2u);
  // The last command of the last batch is painted over everything else. std::get throws if that
  // command is not a quad.
  const auto& lastQuad = std::get<eng::DrawQuad>(list.batches.back().commands.back());
  EXPECT_EQ(lastQuad.color, eng::Color::Blue());  // drawn on top

  EXPECT_EQ(Hits(100, 100), (Log{"Over", "Under"}));
  Down(100, 100);
  Up(100, 100);
  EXPECT_EQ(Take(), (Log{"Over:enter", "Over:down", "Over:up", "Over:click"}));

  // A higher sort order still wins over a canvas created later.
  canvas.GetComponent<eng::Canvas>()->SetSortingOrder(1);
  // Only the order of the canvases changed, and the hit list turns round with it.
  EXPECT_EQ(Hits(100, 100), (Log{"Under", "Over"}));
}

// A fast swipe: the backend delivers the release with no move between it and the press.
TEST_F(UiEventsTest, AReleaseWithNoMoveBeforeItHonoursTheDragThreshold) {
  GameObject& card = Box(canvas, "Card", {0, 0}, {600, 600});
  card.AddComponent<DragRecorder>(log);
  Down(200, 200);
  Up(240, 200);  // 40 px away: a drag, not a click
  // The release frame has to make up for the missing moves: begin and drag are sent at the release
  // position, then up and end, and no click.
  EXPECT_EQ(Take(), (Log{"Card:enter", "Card:down", "Card:begin@240", "Card:drag@240", "Card:up",
                         "Card:end@240"}));

  Down(200, 200);
  Up(211, 200);  // inside the threshold: still a click, no drag
  EXPECT_EQ(Take(), (Log{"Card:down", "Card:up", "Card:click"}));

  // Without a drag handler the swipe still clicks nothing.
  GameObject& button = Box(canvas, "Button", {700, 0}, {300, 300});
  Down(750, 100);
  Up(790, 100);
  // The press itself moves the hover from the card to the button. The release 40 px on gives an up
  // but no click, because the distance counts even where nothing can be dragged.
  EXPECT_EQ(Take(), (Log{"Card:exit", "Button:enter", "Button:down", "Button:up"}));
  (void)button;
}

}  // namespace
