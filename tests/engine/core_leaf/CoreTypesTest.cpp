/*
 * Pins down the arithmetic and edge rules of the basic value types: vectors, colours parsed from
 * hex text, and rectangles. The checks are independent of each other and concentrate on zero
 * lengths, factors outside 0 to 1, malformed text and shared edges.
 */
#include <gtest/gtest.h>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace eng {
namespace {

TEST(Vectors, NormalizeAndInterpolate) {
  // A zero vector has no direction and comes back as zero, not as a division by its length.
  EXPECT_EQ(Vector2(0.f, 0.f).Normalized(), Vector2());
  EXPECT_FLOAT_EQ(Vector2(3.f, 4.f).Normalized().Magnitude(), 1.f);
  EXPECT_FLOAT_EQ(Vector2::Distance({1.f, 1.f}, {4.f, 5.f}), 5.f);
  // The factor 2 is clamped to 1 and stops at the end point; the unclamped form runs on to twice
  // the distance.
  EXPECT_EQ(Vector2::Lerp({0.f, 0.f}, {2.f, 4.f}, 2.f), Vector2(2.f, 4.f));
  EXPECT_EQ(Vector2::LerpUnclamped({0.f, 0.f}, {2.f, 4.f}, 2.f), Vector2(4.f, 8.f));

  EXPECT_EQ(Vector3().Normalized(), Vector3());
  EXPECT_FLOAT_EQ(Vector3(2.f, 3.f, 6.f).Magnitude(), 7.f);
  EXPECT_EQ(Vector3::Cross({1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}), Vector3(0.f, 0.f, 1.f));
  EXPECT_EQ(Vector3::Dot({1.f, 2.f, 3.f}, {4.f, 5.f, 6.f}), 32.f);
  EXPECT_EQ(Vector3(Vector2(1.f, 2.f), 3.f).XY(), Vector2(1.f, 2.f));
  EXPECT_EQ((Vector3(1.f, 2.f, 3.f) - Vector3(1.f, 1.f, 1.f)) * 2.f, Vector3(0.f, 2.f, 4.f));
}

TEST(ColorHex, ParsesTheUsualFormsAndRejectsTheRest) {
  struct Case {
    const char* text;
    bool ok;
    Color expected;
  };
  // Short forms double each digit: F80 reads as FF 88 00, which is 255, 136, 0, and a fourth digit
  // 8 gives alpha 136.
  const Case cases[] = {
      {"#FF8000", true, Color::FromBytes(255, 128, 0)},
      {"ff800080", true, Color::FromBytes(255, 128, 0, 128)},
      {"#F80", true, Color::FromBytes(255, 136, 0)},
      {"#F808", true, Color::FromBytes(255, 136, 0, 136)},
      {"", false, {}},
      {"#", false, {}},
      {"#12345", false, {}},
      {"#GG0000", false, {}},
      {"#FF0000 ", false, {}},
  };
  for (const Case& c : cases) {
    // Starting from a colour that no case expects shows that a failed parse leaves the output
    // untouched.
    Color out = Color::Magenta();
    EXPECT_EQ(Color::TryParseHex(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.expected : Color::Magenta()) << c.text;
  }
  EXPECT_EQ(Color::FromHex("nope"), Color::White());
  EXPECT_EQ(Color::FromHex("nope", Color::Clear()), Color::Clear());
}

TEST(RectGeometry, ContainsIsHalfOpen) {
  const Rect r(10.f, 20.f, 100.f, 50.f);
  EXPECT_EQ(r.xMax(), 110.f);
  EXPECT_EQ(r.yMax(), 70.f);
  EXPECT_EQ(r.Center(), Vector2(60.f, 45.f));
  EXPECT_TRUE(r.Contains({10.f, 20.f}));
  EXPECT_FALSE(r.Contains({110.f, 45.f}));
  EXPECT_FALSE(r.Contains({60.f, 70.f}));
  EXPECT_FALSE(r.Contains({9.99f, 45.f}));
  // A negative size spans backwards from the corner, here from 5 to 10 on both axes, so 7 lies
  // inside.
  EXPECT_TRUE(Rect(10.f, 10.f, -5.f, -5.f).Contains({7.f, 7.f}));
  EXPECT_TRUE(r.Overlaps(Rect(100.f, 60.f, 20.f, 20.f)));
  // Sharing only the edge x = 110 is no overlap, in keeping with the half-open bounds.
  EXPECT_FALSE(r.Overlaps(Rect(110.f, 20.f, 5.f, 5.f)));
  EXPECT_EQ(Rect::MinMaxRect(1.f, 2.f, 4.f, 6.f), Rect(1.f, 2.f, 3.f, 4.f));
}

}  // namespace
}  // namespace eng
