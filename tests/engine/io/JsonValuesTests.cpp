/*
 * Checks reading of the engine's colour, vector, rectangle and curve types from JSON. Read parses
 * the text and fills a default Look through its ReadJson overload, so each test sees the defaults
 * overlaid with what the text supplied. Wrong shapes must surface as a JsonError whose key is the
 * full path to the offending part.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/io/JsonValues.h"

namespace {

using eng::Json;
using eng::JsonError;

// Components mostly differ from one another and from zero, so a partly supplied value shows which
// of them were overwritten: offset starts at (1, 2, 3), and {"z": -1} must leave (1, 2, -1).
struct Look {
  eng::Color tint = eng::Color::White();
  eng::Vector3 offset{1.f, 2.f, 3.f};
  eng::Vector2 size{4.f, 5.f};
  eng::Rect area{0.f, 0.f, 10.f, 20.f};
  eng::AnimationCurve curve = eng::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
};

void ReadJson(const Json& json, Look& look) {
  eng::JsonRead(json, "tint", look.tint);
  eng::JsonRead(json, "offset", look.offset);
  eng::JsonRead(json, "size", look.size);
  eng::JsonRead(json, "area", look.area);
  eng::JsonRead(json, "curve", look.curve);
}

Look Read(const char* text) {
  Look look;
  eng::JsonReadValue(Json::parse(text), look);
  return look;
}

TEST(JsonValues, ReadsEngineValueTypes) {
  Look look = Read(R"({"tint": {"r": 0.5, "a": 0.25}, "offset": {"z": -1}, "size": {"x": 7},
                       "area": {"x": 1, "y": 2, "width": 3, "height": 4}})");
  EXPECT_EQ(look.tint, eng::Color(0.5f, 1.f, 1.f, 0.25f)) << "absent components keep the value";
  EXPECT_EQ(look.offset, eng::Vector3(1.f, 2.f, -1.f));
  EXPECT_EQ(look.size, eng::Vector2(7.f, 5.f));
  // xMax is x + width = 1 + 3 and yMax is y + height = 2 + 4, so these two lines cover all four
  // members.
  EXPECT_EQ(look.area.xMax(), 4.f);
  EXPECT_EQ(look.area.yMax(), 6.f);
  EXPECT_EQ(look.curve.KeyCount(), 2) << "absent curve keeps the default";

  EXPECT_EQ(Read(R"({"tint": "#FF000080"})").tint, eng::Color::FromHex("#FF000080"));
}

TEST(JsonValues, ReadsCurvesWithStepTangents) {
  // A curve may be a bare list of keys or an object holding them under "keys". The second text
  // also lists its keys backwards. JSON has no number for infinity, so the tangent is given as
  // text.
  for (
      const char* text :
      {R"({"curve": [{"time": 0, "value": 1, "outTangent": "Infinity"}, {"time": 2, "value": 3}]})",
       R"({"curve": {"keys": [{"time": 2, "value": 3}, {"time": 0, "value": 1, "outTangent": "Infinity"}]}})"}) {
    Look look = Read(text);
    ASSERT_EQ(look.curve.KeyCount(), 2) << text;
    EXPECT_EQ(look.curve.Key(0).time, 0.f) << "keys sorted by time";
    EXPECT_TRUE(std::isinf(look.curve.Key(0).outTangent));
    // Time 1 is halfway between the keys (0, 1) and (2, 3). A straight line would give 2; the
    // infinite tangent holds 1 until the next key.
    EXPECT_EQ(look.curve.Evaluate(1.f), 1.f) << "a step holds the earlier value";
  }
}

TEST(JsonValues, WrongShapesNameTheKey) {
  struct Case {
    const char* text;
    const char* key;
  };
  // "Inf" is not accepted in place of "Infinity". The path follows the form used: curve[0] for a
  // bare list, curve.keys[1] for the object form. In the last case the empty key at index 0
  // passes, since the error names index 1.
  const std::vector<Case> cases = {
      {R"({"tint": "red"})", "tint"},
      {R"({"tint": 3})", "tint"},
      {R"({"tint": {"g": "1"}})", "tint.g"},
      {R"({"offset": [1, 2, 3]})", "offset"},
      {R"({"curve": 1})", "curve"},
      {R"({"curve": [{"time": 0, "inTangent": "Inf"}]})", "curve[0].inTangent"},
      {R"({"curve": {"keys": [{}, {"value": false}]}})", "curve.keys[1].value"},
  };
  for (const auto& c : cases) {
    try {
      // The result is dropped on purpose, as only the exception matters here.
      Read(c.text);
      ADD_FAILURE() << c.text;
    } catch (const JsonError& e) {
      EXPECT_EQ(e.Key(), c.key) << c.text << " -> " << e.what();
    }
  }
}

}  // namespace
