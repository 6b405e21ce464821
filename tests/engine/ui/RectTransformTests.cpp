/*
 * Checks the geometry of UI rectangles: how anchors, offsets, pivot, rotation, scale and parent
 * combine into a size and four world corners. Tests build a small hierarchy under a canvas, change
 * one rectangle and compare the corners with values worked out by hand. The last test makes a
 * series of changes instead and compares the sizes with a separate recursive calculation, so a
 * size kept from before a change shows up as a difference.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "support/UiTestCanvas.h"

namespace {

using eng::RectTransform;
using eng::Vector2;
using eng::Vector3;

// Compares x and y alone, so a world point can be checked against a flat position; z is ignored.
void ExpectNear(Vector3 a, Vector2 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

class RectTransformTest : public EngineFixture {
 protected:
  RectTransform& Rect(eng::GameObject& o) { return *o.GetTransformAs<RectTransform>(); }
};

TEST_F(RectTransformTest, NewRectIsHundredSquareCentredOnParent) {
  auto& canvas = uitest::MakeCanvas(GetScene());
  auto& child = GetScene().CreateUIObject("Child", canvas);
  RectTransform& r = Rect(child);
  EXPECT_EQ(r.SizeDelta(), Vector2(100, 100));
  EXPECT_EQ(r.AnchorMin(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(r.AnchorMax(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(r.Pivot(), Vector2(0.5f, 0.5f));
  // The canvas is 1080 x 1920, so its centre is (540, 960) and a square of 100 reaches 50 units to
  // each side.
  const auto corners = r.GetWorldCorners();
  ExpectNear(corners[0], {490, 910});
  ExpectNear(corners[2], {590, 1010});
}

TEST_F(RectTransformTest, StretchAnchorsFollowParentAndOffsets) {
  auto& canvas = uitest::MakeCanvas(GetScene());
  auto& panel = uitest::MakeBox(GetScene(), canvas, "Panel", {100, 200}, {400, 300});
  auto& inner = GetScene().CreateUIObject("Inner", panel);
  RectTransform& r = Rect(inner);
  r.SetAnchors({0, 0}, {1, 1});
  // Offsets are measured from the anchored corners of the parent: the minimum from its lower left,
  // the maximum from its upper right, which is why the second is negative for an inset. The size
  // becomes 400 - 20 by 300 - 12.
  r.SetOffsetMin({10, 6});
  r.SetOffsetMax({-10, -6});
  EXPECT_EQ(r.GetRect().width, 380.0f);
  EXPECT_EQ(r.GetRect().height, 288.0f);
  ExpectNear(r.GetWorldCorners()[0], {110, 206});
  // The parent grows; the child keeps its insets.
  Rect(panel).SetSizeDelta({500, 300});
  EXPECT_EQ(r.GetRect().width, 480.0f);
  // The panel's right edge is now at 100 + 500 = 600, and 10 less is 590; its top stays at 500,
  // and 6 less is 494.
  ExpectNear(r.GetWorldCorners()[2], {590, 494});
  EXPECT_EQ(r.OffsetMin(), Vector2(10, 6));
  EXPECT_EQ(r.OffsetMax(), Vector2(-10, -6));
}

TEST_F(RectTransformTest, RotationTurnsAboutThePivot) {
  auto& canvas = uitest::MakeCanvas(GetScene());
  auto& box = uitest::MakeBox(GetScene(), canvas, "Box", {200, 300}, {100, 50});
  RectTransform& r = Rect(box);
  r.SetPivot({0.5f, 0.5f});
  // Set after the pivot, so it is the centre of the box that lands on (200, 300).
  r.SetAnchoredPosition({200, 300});
  r.SetLocalEulerZ(90);
  const auto corners = r.GetWorldCorners();
  // Bottom-left (-50, -25) around (200, 300) turned a quarter counter-clockwise.
  ExpectNear(corners[0], {225, 250});
  // The top right offset (50, 25) turns into (-25, 50).
  ExpectNear(corners[2], {175, 350});
  // The turned box spans 175 to 225 in x and 250 to 350 in y; before the turn it spanned 150 to
  // 250 and 275 to 325.
  EXPECT_TRUE(r.ContainsScreenPoint({200, 340}));   // inside once turned
  EXPECT_FALSE(r.ContainsScreenPoint({240, 300}));  // inside only before turning
}

TEST_F(RectTransformTest, ScalerMapsReferenceUnitsToPixels) {
  Backend().SetScreenSize(540, 960);
  auto& canvas = uitest::MakeCanvas(GetScene());
  // The frame lets the scaler bring the canvas to 1080 x 1920 units on a screen half that size, a
  // scale of 0.5.
  Step();
  EXPECT_EQ(Rect(canvas).GetRect().width, 1080.0f);
  EXPECT_EQ(Rect(canvas).GetRect().height, 1920.0f);
  auto& box = uitest::MakeBox(GetScene(), canvas, "Box", {100, 100}, {200, 200});
  ExpectNear(Rect(box).GetWorldCorners()[0], {50, 50});
  // The far corner is at 100 + 200 = 300 units, which is 150 pixels.
  ExpectNear(Rect(box).GetWorldCorners()[2], {150, 150});
  ExpectNear(Rect(box).Position(), {50, 50});
}

TEST_F(RectTransformTest, ReparentKeepsLocalValuesOrWorldPlacement) {
  auto& canvas = uitest::MakeCanvas(GetScene());
  auto& a = uitest::MakeBox(GetScene(), canvas, "A", {100, 100}, {300, 300});
  auto& b = uitest::MakeBox(GetScene(), canvas, "B", {600, 900}, {300, 300});
  auto& item = uitest::MakeBox(GetScene(), a, "Item", {10, 20}, {50, 50});
  RectTransform& r = Rect(item);

  // Without keeping the world placement the anchored position stays (10, 20) and is now counted
  // from B's corner at (600, 900).
  r.SetParent(&Rect(b), false);
  EXPECT_EQ(r.AnchoredPosition(), Vector2(10, 20));
  ExpectNear(r.GetWorldCorners()[0], {610, 920});

  // Keeping the world placement rewrites the anchored position instead: 610 - 100 = 510 and 920 -
  // 100 = 820 from A's corner.
  r.SetParent(&Rect(a), true);
  ExpectNear(r.GetWorldCorners()[0], {610, 920});
  EXPECT_NEAR(r.AnchoredPosition().x, 510, 1e-3);
  EXPECT_NEAR(r.AnchoredPosition().y, 820, 1e-3);
}

TEST_F(RectTransformTest, InsetFromEdgesAndSizeWithAnchors) {
  auto& canvas = uitest::MakeCanvas(GetScene());
  auto& parent = uitest::MakeBox(GetScene(), canvas, "Parent", {0, 0}, {400, 200});
  auto& child = GetScene().CreateUIObject("Child", parent);
  RectTransform& r = Rect(child);
  // One call settles one axis: x runs from 30 to 30 + 80 = 110, and the next call puts the top at
  // 200 - 20 = 180 and the bottom at 140.
  r.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 30, 80);
  r.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 20, 40);
  ExpectNear(r.GetWorldCorners()[1], {30, 180});   // top-left
  ExpectNear(r.GetWorldCorners()[3], {110, 140});  // bottom-right
  r.SetAnchors({0, 0}, {1, 0});
  // The anchors now span the parent's 400 units, so a width of 100 has to be stored as a size
  // delta of 100 - 400 = -300.
  r.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
  EXPECT_EQ(r.GetRect().width, 100.0f);
  EXPECT_EQ(r.SizeDelta().x, -300.0f);
}

// The size worked out from the public fields up the parent chain, as a rectangle is defined.
Vector2 FreshSize(const RectTransform& r) {
  // Where the parent is missing or has no rectangle its size counts as zero, which ends the
  // recursion and leaves the size delta alone.
  const RectTransform* parent = RectTransform::Of(r.Parent());
  const Vector2 parentSize = parent ? FreshSize(*parent) : Vector2{};
  // For the middle element below, with full stretch in a 400 x 300 parent and a delta of (-20,
  // -10), this gives 380 x 290.
  return Vector2::Scale(parentSize, r.AnchorMax() - r.AnchorMin()) + r.SizeDelta();
}

// Rectangles keep their size between reads; every change above an element must still show.
TEST_F(RectTransformTest, KeptSizesFollowEveryChangeAbove) {
  auto& canvas = uitest::MakeCanvas(GetScene());
  auto& outer = uitest::MakeBox(GetScene(), canvas, "Outer", {10, 10}, {400, 300});
  auto& other = uitest::MakeBox(GetScene(), canvas, "Other", {500, 10}, {200, 100});
  auto& middle = GetScene().CreateUIObject("Middle", outer);
  Rect(middle).SetAnchors({0, 0}, {1, 1});
  Rect(middle).SetSizeDelta({-20, -10});
  auto& leaf = GetScene().CreateUIObject("Leaf", middle);
  Rect(leaf).SetAnchors({0.25f, 0}, {1, 0.5f});
  auto& plain = GetScene().CreateObject("Plain");
  // Ordered from parent to child, so a stale size is first reported at the highest element that
  // has one.
  const std::vector<RectTransform*> chain = {&Rect(outer), &Rect(middle), &Rect(leaf)};

  // The changes run in this order on the same objects and build on one another. The first does
  // nothing, so that the sizes have been read once before anything moves.
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"first read", [] {}},
      {"outer size",
       [&] {
         Rect(outer).SetSizeDelta({480, 320});
       }},
      {"outer anchors",
       [&] {
         Rect(outer).SetAnchors({0, 0}, {0.5f, 1});
       }},
      {"outer anchor min",
       [&] {
         Rect(outer).SetAnchorMin({0.1f, 0});
       }},
      {"outer anchor max",
       [&] {
         // With the minimum set just before, outer now spans 0.8 of the canvas on both axes, so
         // its size depends on its own parent too.
         Rect(outer).SetAnchorMax({0.9f, 0.8f});
       }},
      {"middle placed by a group",
       [&] { Rect(middle).SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 120); }},
      {"canvas resized", [&] { Backend().SetScreenSize(720, 1280); }},
      {"middle moved under other", [&] { Rect(middle).SetParent(&Rect(other), false); }},
      {"other size",
       [&] {
         Rect(other).SetSizeDelta({260, 140});
       }},
      {"middle under a plain transform",
       [&] { Rect(middle).SetParent(&plain.GetTransform(), false); }},
      {"middle back under outer", [&] { Rect(middle).SetParent(&Rect(outer), false); }},
      {"leaf destroyed sibling",
       [&] { GetScene().DestroyImmediate(GetScene().CreateUIObject("Gone", middle)); }},
  };
  const auto check = [&](const std::string& when) {
    for (const RectTransform* r : chain) {
      const Vector2 size = FreshSize(*r);
      const eng::Rect rect = r->GetRect();
      // Compared exactly and without a tolerance, so GetRect has to arrive at the very same floats
      // as FreshSize.
      EXPECT_EQ(rect.Size(), size) << when << ": " << r->GetGameObject().Name();
      // The rectangle is given relative to its pivot: a pivot of 0.5 in a width of 100 puts the
      // left edge at -50.
      EXPECT_EQ(rect.Position(), Vector2(-r->Pivot().x * size.x, -r->Pivot().y * size.y)) << when;
    }
  };
  for (const auto& [name, change] : changes) {
    change();
    // Checked at once, to catch a size that is refreshed no sooner than the next frame, and again
    // after the step, when the frame's own updates have run.
    check(name);
    Step();
    check(name + ", next frame");
  }
}

}  // namespace
