/*
 * Checks how UI elements are sized, placed and turned into draw commands, from the canvas scaler
 * through layout groups and the content fitter to images and labels. A test builds objects under
 * the fixture's canvas, lets a frame step or a forced rebuild run the layout, then reads
 * rectangles back or has the UISystem fill a draw list and inspects its commands. Layout changes
 * wait for one of those two triggers, so reading earlier shows old positions. Expected values are
 * in units with y growing upwards, so a rectangle's top is its bottom plus its height. Font
 * metrics are set through a static call, and the test that replaces them resets them when it is
 * done.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/EngineFixture.h"
#include "support/UiTestCanvas.h"

namespace {

using eng::GameObject;
using eng::RectTransform;
using eng::Vector2;

class UiLayoutTest : public EngineFixture {
 protected:
  UiLayoutTest() : canvas(uitest::MakeCanvas(GetScene())) {}

  // Dereferences the result unchecked, so the object must carry a RectTransform, as those made
  // with CreateUIObject do.
  RectTransform& Rect(GameObject& o) { return *o.GetTransformAs<RectTransform>(); }
  // Top-left corner of a rectangle in canvas units (the scaler is 1 at 1080 wide).
  Vector2 TopLeft(GameObject& o) {
    // World corners run bottom-left, top-left, top-right, bottom-right, so index 1 is the upper
    // left one.
    const auto c = Rect(o).GetWorldCorners()[1];
    return {c.x, c.y};
  }
  // Sets nothing but the size; the position is left to the layout group on the parent.
  GameObject& Child(GameObject& parent, const std::string& name, Vector2 size) {
    GameObject& c = GetScene().CreateUIObject(name, parent);
    Rect(c).SetSizeDelta(size);
    return c;
  }
  // Builds into a new list without stepping a frame, so a test can change a component and look at
  // the commands straight away.
  eng::DrawList Draw() {
    eng::DrawList list;
    GetEngine().GetModule<eng::UISystem>().BuildDrawList(list);
    return list;
  }

  GameObject& canvas;
};

// Matched on width the canvas is always 1080 units wide; matched on height, 1920 units tall.
TEST_F(UiLayoutTest, ScalerMatchesTheCanvasToTheScreensWidthOrHeight) {
  // The matched side fixes the scale and the other side follows from it. For 1536 x 2048 matched
  // on width the scale is 1536 / 1080 = 1.422, and 2048 / 1.422 gives 1440 units of height. For
  // 1080 x 2520 matched on height it is 2520 / 1920 = 1.3125, which leaves 1080 / 1.3125 = 822.857
  // units of width.
  const struct {
    eng::CanvasScaler::Match match;
    int width, height;
    Vector2 size;
  } cases[] = {
      {eng::CanvasScaler::Match::Width, 1080, 1920, {1080, 1920}},
      {eng::CanvasScaler::Match::Width, 1536, 2048, {1080, 1440}},
      {eng::CanvasScaler::Match::Height, 1536, 2048, {1440, 1920}},
      {eng::CanvasScaler::Match::Height, 1080, 2520, {822.857f, 1920}},
      {eng::CanvasScaler::Match::Height, 540, 960, {1080, 1920}},
  };
  auto& scaler = *canvas.GetComponent<eng::CanvasScaler>();
  for (const auto& c : cases) {
    Backend().SetScreenSize(c.width, c.height);
    scaler.SetMatch(c.match);
    // The new screen size and match mode are read back after a frame, once the scaler has resized
    // the canvas.
    Step();
    const Vector2 size = Rect(canvas).SizeDelta();
    EXPECT_NEAR(size.x, c.size.x, 0.01f) << c.width << "x" << c.height;
    EXPECT_NEAR(size.y, c.size.y, 0.01f) << c.width << "x" << c.height;
    // Units times the scale factor must give the pixel width again, which ties the factor to the
    // size checked above.
    EXPECT_NEAR(size.x * canvas.GetComponent<eng::Canvas>()->ScaleFactor(), float(c.width), 0.01f);
  }
}

TEST_F(UiLayoutTest, VerticalGroupStacksActiveChildrenAndSkipsIgnoredOnes) {
  // The list spans y from 1000 to 1900, so its rows are measured down from 1900.
  GameObject& list = uitest::MakeBox(GetScene(), canvas, "List", {0, 1000}, {300, 900});
  auto& group = list.AddComponent<eng::VerticalLayoutGroup>();
  group.SetPadding({10, 10, 20, 0});
  group.SetSpacing(5);
  // Without forced expansion the rows stay packed at the top, and their positions follow from
  // padding, heights and spacing alone.
  group.SetChildForceExpandHeight(false);
  GameObject& a = Child(list, "A", {100, 40});
  GameObject& hidden = Child(list, "Hidden", {100, 40});
  GameObject& b = Child(list, "B", {100, 60});
  GameObject& off = Child(list, "Off", {100, 40});
  hidden.AddComponent<eng::LayoutElement>().SetIgnoreLayout(true);
  off.SetActive(false);
  Step();
  // 1900 less the top padding of 20 gives 1880; the left padding of 10 gives x.
  EXPECT_EQ(TopLeft(a), Vector2(10, 1880));
  EXPECT_EQ(TopLeft(b), Vector2(10, 1835));  // 20 padding + 40 + 5 spacing below the top
  // The ignored and the inactive child add neither their height nor a spacing, which leaves 125.
  EXPECT_EQ(group.PreferredHeight(), 20 + 40 + 5 + 60.0f);

  // Bringing the ignored row back takes a lazy rebuild at the next frame.
  hidden.GetComponent<eng::LayoutElement>()->SetIgnoreLayout(false);
  // Read before the frame runs, B has not moved yet: the setter does not lay out on the spot.
  EXPECT_EQ(TopLeft(b), Vector2(10, 1835));
  Step();
  // Hidden sits between A and B in sibling order, so it takes B's old place and pushes B down by
  // its 40 plus 5 of spacing, from 1835 to 1790.
  EXPECT_EQ(TopLeft(hidden), Vector2(10, 1835));
  EXPECT_EQ(TopLeft(b), Vector2(10, 1790));
  // So does activating a plain child.
  off.SetActive(true);
  Step();
  // Off comes last: 1790 - 60 - 5 = 1725.
  EXPECT_EQ(TopLeft(off), Vector2(10, 1725));
}

TEST_F(UiLayoutTest, HorizontalGroupControlsSizesAndSharesFlexibleSpace) {
  GameObject& row = uitest::MakeBox(GetScene(), canvas, "Row", {0, 0}, {500, 100});
  auto& group = row.AddComponent<eng::HorizontalLayoutGroup>();
  group.SetChildControlWidth(true);
  group.SetChildControlHeight(true);
  group.SetChildForceExpandWidth(false);
  group.SetSpacing(10);
  // Both children start at zero size, so the widths and heights read below can come from nothing
  // but the group.
  GameObject& fixed = Child(row, "Fixed", {0, 0});
  auto& fixedElement = fixed.AddComponent<eng::LayoutElement>();
  fixedElement.SetPreferredWidth(100);
  GameObject& grow = Child(row, "Grow", {0, 0});
  auto& growElement = grow.AddComponent<eng::LayoutElement>();
  growElement.SetPreferredWidth(50);
  // Preferred widths and spacing use 100 + 50 + 10 = 160 of the 500 units. The 340 left over go to
  // the one child with a flexible width, which ends at 50 + 340 = 390.
  growElement.SetFlexibleWidth(1);
  eng::LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(row));
  EXPECT_EQ(Rect(fixed).GetRect().width, 100.0f);
  EXPECT_EQ(Rect(grow).GetRect().width, 390.0f);  // 500 - 100 - 10
  // No element asks for a height, yet the child fills the row's 100 units because the group
  // controls heights too.
  EXPECT_EQ(Rect(grow).GetRect().height, 100.0f);
  EXPECT_EQ(TopLeft(grow), Vector2(110, 100));
}

TEST_F(UiLayoutTest, GridFillsRowsFromTheTopLeft) {
  // Two cells and a gap take 100 + 10 + 100 = 210 of the 250 units; a third would need 320, so
  // each row holds two.
  GameObject& grid = uitest::MakeBox(GetScene(), canvas, "Grid", {0, 0}, {250, 400});
  auto& layout = grid.AddComponent<eng::GridLayoutGroup>();
  layout.SetCellSize({100, 50});
  layout.SetSpacing({10, 5});
  std::vector<GameObject*> cells;
  // The cells' own size of 1 x 1 must be replaced by the group's cell size, as the check on cell 3
  // shows.
  for (int i = 0; i < 5; ++i) cells.push_back(&Child(grid, "Cell", {1, 1}));
  eng::LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(grid));
  EXPECT_EQ(TopLeft(*cells[0]), Vector2(0, 400));
  EXPECT_EQ(TopLeft(*cells[1]), Vector2(110, 400));
  // Each row starts 50 + 5 units below the one before it: 400, 345, 290.
  EXPECT_EQ(TopLeft(*cells[2]), Vector2(0, 345));
  EXPECT_EQ(TopLeft(*cells[4]), Vector2(0, 290));
  EXPECT_EQ(Rect(*cells[3]).GetRect().Size(), Vector2(100, 50));
  // Five cells at two to a row make three rows: 3 * 50 + 2 * 5 = 160.
  EXPECT_EQ(layout.PreferredHeight(), 160.0f);
}

TEST_F(UiLayoutTest, FitterSizesToWrappedTextAtOnce) {
  GameObject& card = uitest::MakeBox(GetScene(), canvas, "Card", {0, 0}, {200, 10});
  auto& fitter = card.AddComponent<eng::ContentSizeFitter>();
  fitter.SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  auto& label = card.AddComponent<eng::TextLabel>();
  label.SetFontSize(20);
  label.SetText("攻击力提升十五点");  // 8 wide characters: 160 wide, fits on one line
  // The forced rebuild replaces the height of 10 in the same call, with no frame step between the
  // change and the read.
  eng::LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(card));
  EXPECT_EQ(Rect(card).GetRect().height, 20.0f);
  label.SetText("攻击力提升十五点，持续三回合");  // 14 characters: 2 lines at 200 wide
  eng::LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(card));
  EXPECT_EQ(Rect(card).GetRect().height, 40.0f);
  // The preferred width is that of the unwrapped text, 14 * 20, and is not held to the 200 units
  // of the card.
  EXPECT_EQ(label.GetPreferredWidth(), 280.0f);
}

TEST_F(UiLayoutTest, VisibleCharacterLimitCutsDrawingButNotLayout) {
  GameObject& box = uitest::MakeBox(GetScene(), canvas, "Label", {0, 0}, {400, 100});
  auto& label = box.AddComponent<eng::TextLabel>();
  label.SetFontSize(20);
  label.SetText("名称 <color=#FF000080>稀有</color>");
  const float width = label.GetPreferredWidth();
  // Collects the text commands in drawing order. The loop's range binds to a member of the
  // returned list, which keeps that temporary alive until the loop ends; the runs are copied out
  // because the list is gone afterwards.
  auto runs = [&] {
    std::vector<eng::DrawText> out;
    for (const auto& batch : Draw().batches)
      for (const auto& cmd : batch.commands)
        if (auto* t = std::get_if<eng::DrawText>(&cmd)) out.push_back(*t);
    return out;
  };
  auto all = runs();
  // The colour tag splits the text into two runs; the tags themselves are not drawn.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].text, "名称 ");
  EXPECT_EQ(all[1].text, "稀有");
  EXPECT_FLOAT_EQ(all[1].color.r, 1.0f);
  // The last two hex digits of the tag are the alpha: 0x80 is 128 of 255.
  EXPECT_NEAR(all[1].color.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(all[1].origin.x, 50.0f);  // after 40 + 10 units

  // The limit counts across runs: the first uses three characters with its space, which leaves one
  // for the coloured run.
  label.SetMaxVisibleCharacters(4);
  auto cut = runs();
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[1].text, "稀");
  label.SetMaxVisibleCharacters(0);
  EXPECT_TRUE(runs().empty());
  // Hiding characters leaves the measured width alone, so revealing text step by step does not
  // shift the layout around it.
  EXPECT_EQ(label.GetPreferredWidth(), width);
  // The count ignores both the limit and the tags: two characters, a space and two more.
  EXPECT_EQ(label.VisibleCharacterCount(), 5);

  // Tabs move the pen and draw nothing.
  label.SetMaxVisibleCharacters(-1);
  // The limit of -1 set above shows the whole text again, which this part needs after the limit of
  // 0.
  label.SetText("ab\tc");
  auto tabbed = runs();
  ASSERT_EQ(tabbed.size(), 2u);
  EXPECT_EQ(tabbed[0].text, "ab");
  EXPECT_EQ(tabbed[1].text, "c");
  EXPECT_EQ(tabbed[1].origin.x - tabbed[0].origin.x, 80.0f);
}

TEST_F(UiLayoutTest, DrawListCarriesGroupAlphaFillAndHierarchyOrder) {
  GameObject& panel = uitest::MakeBox(GetScene(), canvas, "Panel", {0, 0}, {200, 100});
  auto& back = panel.AddComponent<eng::Image>();
  back.SetColor({1, 0, 0, 1});
  // The group's alpha multiplies the colours of the panel and of what lies below it, so the opaque
  // image is drawn at 1 * 0.5 while its red stays 1.
  panel.AddComponent<eng::CanvasGroup>().SetAlpha(0.5f);
  GameObject& bar = uitest::MakeBox(GetScene(), panel, "Bar", {0, 0}, {200, 20});
  auto& fill = bar.AddComponent<eng::Image>();
  fill.SetType(eng::Image::Type::Filled);
  fill.SetFillMethod(eng::Image::FillMethod::Horizontal);
  fill.SetFillAmount(0.25f);
  const eng::DrawList list = Draw();
  ASSERT_EQ(list.batches.size(), 1u);
  // A reference into the list, which therefore has to outlive it. The parent's quad comes before
  // the child's, so the bar is painted over the panel.
  const auto& cmds = list.batches[0].commands;
  ASSERT_EQ(cmds.size(), 2u);
  const auto& first = std::get<eng::DrawQuad>(cmds[0]);
  const auto& second = std::get<eng::DrawQuad>(cmds[1]);
  EXPECT_FLOAT_EQ(first.color.a, 0.5f);
  EXPECT_FLOAT_EQ(first.color.r, 1.0f);
  EXPECT_EQ(second.corners[2], Vector2(50, 20));  // a quarter of the bar
  // The texture coordinates are cut along with the quad, so a part-filled image shows a quarter of
  // its picture and does not squeeze the whole into 50 units.
  EXPECT_FLOAT_EQ(second.uv[2].x, 0.25f);
  // At zero alpha the commands are left out altogether, the child's included, and not emitted as
  // transparent quads.
  panel.GetComponent<eng::CanvasGroup>()->SetAlpha(0);
  EXPECT_EQ(Draw().CommandCount(), 0u);
}

// A list refilled every frame keeps no stale batches or commands, and components added to or
// removed from an element that was already drawn show at once.
TEST_F(UiLayoutTest, RefilledDrawListFollowsAddedAndRemovedComponents) {
  GameObject& panel = uitest::MakeBox(GetScene(), canvas, "Panel", {0, 0}, {200, 100});
  panel.AddComponent<eng::Image>();
  eng::DrawList list;
  // The list starts out dirty, with more batches than the scene needs and a leftover command in
  // the last, so a build that merely appended or overwrote from the front would fail the counts
  // below.
  list.batches.resize(3);
  list.batches[2].commands.emplace_back(eng::DrawPopClip{});
  auto& ui = GetEngine().GetModule<eng::UISystem>();
  ui.BuildDrawList(list);
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.CommandCount(), 1u);

  // The panel has been drawn once without a label, so anything remembered about its components
  // must be refreshed for the text to show up after the image.
  auto& label = panel.AddComponent<eng::TextLabel>();
  label.SetText("物品");
  ui.BuildDrawList(list);
  ASSERT_EQ(list.CommandCount(), 2u);
  EXPECT_TRUE(std::holds_alternative<eng::DrawText>(list.batches[0].commands[1]));

  // Destroy is deferred, so the frame has to run before the list can be expected without the
  // image.
  GetScene().Destroy(*panel.GetComponent<eng::Image>());
  Step();  // the destroyed component is freed at the end of the frame
  ui.BuildDrawList(list);
  ASSERT_EQ(list.CommandCount(), 1u);
  EXPECT_TRUE(std::holds_alternative<eng::DrawText>(list.batches[0].commands[0]));
}

TEST_F(UiLayoutTest, WorldSpaceCanvasDrawsInWorldUnitsInItsOwnBatch) {
  GameObject& unit = GetScene().CreateObject("Unit");
  unit.GetTransform().SetPosition({3, 2, 0});
  GameObject& barCanvas = GetScene().CreateUIObject("HealthBar", unit);
  auto& worldCanvas = barCanvas.AddComponent<eng::Canvas>();
  worldCanvas.SetRenderMode(eng::RenderMode::WorldSpace);
  worldCanvas.SetSortingOrder(100);
  // At a scale of 0.01 the 100 x 28 bar measures 1 x 0.28 world units. Centred on the unit at (3,
  // 2) it runs from 3 - 0.5 = 2.5 to 3.5 in x and starts at 2 - 0.14 = 1.86 in y.
  Rect(barCanvas).SetSizeDelta({100, 28});
  barCanvas.GetTransform().SetLocalScale({0.01f, 0.01f, 1});
  GameObject& fill = GetScene().CreateUIObject("Fill", barCanvas);
  // Anchors on the parent's opposite corners with a zero size delta make the fill cover the whole
  // bar.
  Rect(fill).SetAnchors({0, 0}, {1, 1});
  Rect(fill).SetSizeDelta({0, 0});
  fill.AddComponent<eng::Image>();
  const eng::DrawList list = Draw();
  ASSERT_EQ(list.batches.size(), 2u);  // the overlay canvas and the health bar
  const eng::DrawBatch& batch = list.batches[1];
  EXPECT_TRUE(batch.worldSpace);
  EXPECT_EQ(batch.sortingOrder, 100);
  ASSERT_EQ(batch.commands.size(), 1u);
  const auto& quad = std::get<eng::DrawQuad>(batch.commands[0]);
  EXPECT_NEAR(quad.corners[0].x, 2.5f, 1e-5);
  EXPECT_NEAR(quad.corners[0].y, 1.86f, 1e-5);
  EXPECT_NEAR(quad.corners[2].x, 3.5f, 1e-5);
  // Hits only look at screen canvases.
  std::vector<eng::RaycastResult> hits;
  // The point (3, 2) is the middle of the bar in world units, so a raycast that did not leave out
  // world canvases could match it.
  eng::EventSystem::Current()->RaycastAll({3, 2}, hits);
  EXPECT_TRUE(hits.empty());
}

}  // namespace

namespace {

// Area of a draw list's quads (triangles repeat their last corner).
float QuadArea(const eng::DrawList& list) {
  // Sums the signed shoelace area of the quads. A corner repeated to make a triangle adds nothing,
  // as its edge has no length.
  float area = 0;
  for (const auto& batch : list.batches) {
    for (const auto& cmd : batch.commands) {
      const auto* q = std::get_if<eng::DrawQuad>(&cmd);
      if (!q) continue;
      for (int k = 0; k < 4; ++k) {
        const Vector2 a = q->corners[k];
        // The remainder joins the last corner back to the first and closes the outline.
        const Vector2 b = q->corners[(k + 1) % 4];
        area += 0.5f * (a.x * b.y - b.x * a.y);
      }
    }
  }
  // The sign is dropped from the total and not from each quad, so quads of opposite winding would
  // cancel out. Overlapping quads of one winding count twice and push the total past the expected
  // share.
  return std::abs(area);
}

TEST_F(UiLayoutTest, RadialFillCoversItsShareOfTheRectangle) {
  GameObject& box = uitest::MakeBox(GetScene(), canvas, "Cooldown", {0, 0}, {200, 100});
  auto& image = box.AddComponent<eng::Image>();
  image.SetType(eng::Image::Type::Filled);
  struct Case {
    eng::Image::FillMethod method;
    float amount;
    float area;
  };
  // The full rectangle is 200 * 100 = 20000. Half and a quarter turn about the centre cover
  // matching shares because the rectangle is symmetrical: a quarter is one 100 x 50 quadrant,
  // 5000.
  const Case cases[] = {
      {eng::Image::FillMethod::Radial360, 1.0f, 20000},
      {eng::Image::FillMethod::Radial360, 0.5f, 10000},
      {eng::Image::FillMethod::Radial360, 0.25f, 5000},
      {eng::Image::FillMethod::Radial180, 1.0f, 20000},
      {eng::Image::FillMethod::Radial90, 1.0f, 20000},
      {eng::Image::FillMethod::Radial90, 0.0f, 0},
  };
  for (const Case& c : cases) {
    image.SetFillMethod(c.method);
    image.SetFillAmount(c.amount);
    EXPECT_NEAR(QuadArea(Draw()), c.area, 1.0f) << static_cast<int>(c.method) << " at " << c.amount;
  }
}

}  // namespace

namespace {

TEST_F(UiLayoutTest, AlignmentPlacesTheLineBoxInsideTheRectangle) {
  GameObject& box = uitest::MakeBox(GetScene(), canvas, "Label", {100, 100}, {200, 100});
  auto& label = box.AddComponent<eng::TextLabel>();
  label.SetFontSize(20);
  label.SetText("金币");  // 40 x 20 with the fixed metric
  struct Case {
    eng::TextAnchor anchor;
    Vector2 origin;  // top-left of the line box
  };
  // The rectangle runs from (100, 100) to (300, 200). Centring leaves (200 - 40) / 2 = 80 units on
  // the left, so x is 180; right alignment gives 300 - 40 = 260. In y the line box's top is at
  // 200, at 200 - 40 = 160 in the middle, or at 100 + 20 = 120 at the bottom.
  const Case cases[] = {
      {eng::TextAnchor::UpperLeft, {100, 200}},   {eng::TextAnchor::UpperCenter, {180, 200}},
      {eng::TextAnchor::MiddleRight, {260, 160}}, {eng::TextAnchor::MiddleCenter, {180, 160}},
      {eng::TextAnchor::LowerLeft, {100, 120}},   {eng::TextAnchor::LowerRight, {260, 120}},
  };
  for (const Case& c : cases) {
    label.SetAlignment(c.anchor);
    const eng::DrawList list = Draw();
    ASSERT_EQ(list.CommandCount(), 1u);
    const auto& run = std::get<eng::DrawText>(list.batches[0].commands[0]);
    EXPECT_EQ(run.origin, c.origin) << static_cast<int>(c.anchor);
    EXPECT_EQ(run.axisX, Vector2(1, 0));
  }
  // Lines that do not fit a truncating label are not drawn; overflowing ones are.
  label.SetAlignment(eng::TextAnchor::UpperLeft);
  // Six lines of 20 units need 120, but the rectangle is 100 high, so the truncating label draws
  // five.
  label.SetText("一\n二\n三\n四\n五\n六");
  EXPECT_EQ(Draw().CommandCount(), 5u);
  label.SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
  EXPECT_EQ(Draw().CommandCount(), 6u);
}

// Every layout part of an object counts, however many of a kind it has: the largest preferred
// width of its enabled elements, and any one enabled ignorer takes it out of its group's layout.
TEST_F(UiLayoutTest, EveryLayoutPartOfAnObjectCounts) {
  GameObject& row = uitest::MakeBox(GetScene(), canvas, "Row", {0, 0}, {500, 100});
  auto& group = row.AddComponent<eng::HorizontalLayoutGroup>();
  group.SetChildControlWidth(true);
  group.SetChildForceExpandWidth(false);
  GameObject& cell = Child(row, "Cell", {0, 0});
  GameObject& next = Child(row, "Next", {0, 0});
  next.AddComponent<eng::LayoutElement>().SetPreferredWidth(20);
  // Three elements of one type on the same object; a lookup that stopped at the first would report
  // 30 in each case.
  auto& first = cell.AddComponent<eng::LayoutElement>();
  auto& second = cell.AddComponent<eng::LayoutElement>();
  auto& third = cell.AddComponent<eng::LayoutElement>();
  first.SetPreferredWidth(30);
  second.SetPreferredWidth(50);
  third.SetPreferredWidth(70);
  struct Case {
    const char* name;
    bool secondOn, thirdOn, thirdIgnores;
    float cellWidth, nextLeft;
  };
  // With no spacing set, the next cell starts where this one ends. An ignoring element takes the
  // cell out and lets the next one start at 0, but once disabled it neither ignores nor offers its
  // 70, so the width falls back to 50.
  const Case cases[] = {
      {"all three", true, true, false, 70, 70},
      {"third disabled", true, false, false, 50, 50},
      {"only the first", false, false, false, 30, 30},
      {"third ignores the layout", true, true, true, 70, 0},
      {"a disabled ignorer", true, false, true, 50, 50},
  };
  for (const Case& c : cases) {
    // Both switches and the ignore flag are set in each round, so no case depends on the one
    // before it.
    second.SetEnabled(c.secondOn);
    third.SetEnabled(c.thirdOn);
    third.SetIgnoreLayout(c.thirdIgnores);
    eng::LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(row));
    // Once the cell is out of the layout the group no longer sets its width, so the width is not
    // checked then.
    if (!c.thirdIgnores || !c.thirdOn) {
      EXPECT_EQ(Rect(cell).GetRect().width, c.cellWidth) << c.name;
    }
    EXPECT_EQ(TopLeft(next).x, c.nextLeft) << c.name;
  }
}

// Metrics wider than the fixed ones, to see labels measure again when the metrics change.
class WideMetrics : public eng::FontMetrics {
 public:
  // The advance is the same whatever the character: 30 units at size 20, or 32 in bold.
  float Advance(char32_t, float fontSize, bool bold) const override {
    return fontSize * (bold ? 1.6f : 1.5f);
  }
  float LineHeight(float fontSize, bool) const override { return fontSize * 1.25f; }
};

// A label keeps the runs it draws between frames. Drawn once, then changed in any one of its
// inputs, it must draw exactly what a label made with the changed settings draws.
TEST_F(UiLayoutTest, ChangedLabelDrawsWhatAFreshLabelDraws) {
  using Change = std::function<void(eng::TextLabel&, RectTransform&)>;
  struct Case {
    const char* name;
    Change change;
  };
  const Case cases[] = {
      {"text", [](auto& l, auto&) { l.SetText("新的 <color=#00FF00>文字</color>很长很长的说明"); }},
      {"font size", [](auto& l, auto&) { l.SetFontSize(28); }},
      {"bold", [](auto& l, auto&) { l.SetBold(true); }},
      {"rich text off", [](auto& l, auto&) { l.SetRichText(false); }},
      {"line spacing", [](auto& l, auto&) { l.SetLineSpacing(1.5f); }},
      {"wrap off",
       [](auto& l, auto&) { l.SetHorizontalOverflow(eng::HorizontalWrapMode::Overflow); }},
      {"narrower",
       [](auto&, auto& r) {
         r.SetSizeDelta({120, 100});
       }},
      {"lower",
       [](auto&, auto& r) {
         r.SetSizeDelta({200, 30});
       }},
      {"moved",
       [](auto&, auto& r) {
         r.SetAnchoredPosition({40, 60});
       }},
      {"pivot",
       [](auto&, auto& r) {
         r.SetPivot({0.5f, 0.5f});
       }},
      {"scaled",
       [](auto&, auto& r) {
         r.SetLocalScale({2, 1.5f, 1});
       }},
      {"alignment", [](auto& l, auto&) { l.SetAlignment(eng::TextAnchor::LowerRight); }},
      {"vertical overflow",
       [](auto& l, auto& r) {
         // Two lines of 20 units fit the original height of 100, where the overflow mode would
         // make no visible difference; at 30 they no longer fit.
         r.SetSizeDelta({200, 30});
         l.SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
       }},
      {"visible characters", [](auto& l, auto&) { l.SetMaxVisibleCharacters(4); }},
      {"colour",
       [](auto& l, auto&) {
         l.SetColor({0.2f, 0.4f, 0.6f, 0.5f});
       }},
      {"tint",
       [](auto& l, auto&) {
         l.SetTintMultiplier({0.5f, 0.5f, 0.5f, 1});
       }},
      {"font metrics",
       [](auto&, auto&) { eng::FontMetrics::SetCurrent(std::make_shared<WideMetrics>()); }},
  };
  // Gathers text from the whole list, so just one label may be active whenever this is called.
  auto textRuns = [&] {
    std::vector<eng::DrawText> out;
    for (const auto& batch : Draw().batches)
      for (const auto& cmd : batch.commands)
        if (auto* t = std::get_if<eng::DrawText>(&cmd)) out.push_back(*t);
    return out;
  };
  // Builds the same label each time, so a changed and a fresh one differ in history alone. The
  // return type is spelled out because a deduced one would drop the reference.
  auto make = [&](const char* name) -> GameObject& {
    GameObject& box = uitest::MakeBox(GetScene(), canvas, name, {10, 20}, {200, 100});
    auto& label = box.AddComponent<eng::TextLabel>();
    label.SetFontSize(20);
    label.SetAlignment(eng::TextAnchor::MiddleCenter);
    // In units of 20 per wide character and 10 per space the text needs 50 + 40 + 10 + 140 = 240,
    // more than the 200 available, so it wraps.
    label.SetText("名称 <color=#FF0000>稀有</color> 长长的说明文字");
    return box;
  };
  for (const Case& c : cases) {
    // Resets the metrics before the label is built, so that each case starts from the same ones.
    eng::FontMetrics::SetCurrent(nullptr);
    GameObject& changed = make("Changed");
    // This first draw gives the label runs to keep; without it the later change would have nothing
    // stale to expose.
    const auto before = textRuns();
    ASSERT_EQ(before.size(), 4u) << c.name;  // two lines, the first in three runs of two colours
    c.change(*changed.GetComponent<eng::TextLabel>(), Rect(changed));
    eng::Canvas::ForceUpdateCanvases();
    const auto after = textRuns();
    // Taken out of the drawing before the fresh label appears in the same place, or the runs of
    // both would be collected together.
    changed.SetActive(false);

    GameObject& fresh = make("Fresh");
    c.change(*fresh.GetComponent<eng::TextLabel>(), Rect(fresh));
    eng::Canvas::ForceUpdateCanvases();
    const auto want = textRuns();
    fresh.SetActive(false);
    // Guards the comparison below: a change without visible effect would let stale runs pass as
    // correct.
    EXPECT_NE(want, before) << c.name << " changed nothing drawn";
    EXPECT_EQ(after, want) << c.name;
  }
  // The metrics outlive the fixture's objects, so the wide ones must not stay in place for later
  // tests.
  eng::FontMetrics::SetCurrent(nullptr);
}

}  // namespace
