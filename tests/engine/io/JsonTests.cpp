/*
 * Pins down how JSON text turns into C++ values and back. Sample structs are filled through their
 * ReadJson overloads, which eng::JsonReadValue finds by argument-dependent lookup; Parse chains
 * eng::JsonParse, a default-built Template and that read. A read overwrites just the fields the
 * text supplies, so a surviving default shows that a key was skipped. Later tests hold the parser
 * and the compact dump against the library's own parse and literal text, and check that a failed
 * parse leaves its output alone. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/io/Json.h"

namespace {

using eng::Json;
using eng::JsonError;
using eng::JsonRead;

enum class Rank { Normal = 0, Elite = 1, Boss = 2 };

// Defaults of 1.0 and true differ from zeroed memory, so a null list entry that becomes a default
// Growth can be told from one that was merely zero-filled.
struct Growth {
  int stat = 0;
  float value = 1.0f;
  bool useIntegerStep = true;
};

void ReadJson(const Json& json, Growth& g) {
  JsonRead(json, "stat", g.stat);
  JsonRead(json, "value", g.value);
  JsonRead(json, "useIntegerStep", g.useIntegerStep);
}

// The fields cover scalars, an enum, a nested record, and containers of both plain and record
// values. A new kind of field needs a line in ReadJson below as well, or its key is silently
// ignored.
struct Template {
  std::string name = "新角色";
  int attackRange = 1;
  int64_t gold = 0;
  double rate = 1.08;
  float crit = 0.1f;
  bool recruitable = false;
  Rank rank = Rank::Normal;
  std::vector<int> levels;
  std::vector<Growth> growths;
  Growth primary;
  std::map<std::string, int> counts;
};

void ReadJson(const Json& json, Template& t) {
  JsonRead(json, "name", t.name);
  JsonRead(json, "attackRange", t.attackRange);
  JsonRead(json, "gold", t.gold);
  JsonRead(json, "rate", t.rate);
  JsonRead(json, "crit", t.crit);
  JsonRead(json, "recruitable", t.recruitable);
  // An enum is read from its number: 2 gives Rank::Boss, while the text "Boss" is refused as a
  // wrong type.
  JsonRead(json, "rank", t.rank);
  JsonRead(json, "levels", t.levels);
  JsonRead(json, "growths", t.growths);
  JsonRead(json, "primary", t.primary);
  JsonRead(json, "counts", t.counts);
}

Template Parse(const std::string& text) {
  Json json;
  std::string error;
  // EXPECT_TRUE rather than ASSERT_TRUE, because a fatal gtest assertion returns without a value
  // and so does not compile in a function that returns a Template.
  EXPECT_TRUE(eng::JsonParse(text, json, &error)) << error;
  Template t;
  eng::JsonReadValue(json, t);
  return t;
}

TEST(Json, AbsentAndNullKeysKeepDefaults) {
  // Three ways of supplying nothing: no keys, keys set to null, and a key that no ReadJson asks
  // for. The last must be ignored, not reported.
  for (const char* text :
       {"{}", R"({"name":null,"attackRange":null,"growths":null,"primary":null})",
        R"({"unknown": [1, 2]})"}) {
    Template t = Parse(text);
    EXPECT_EQ(t.name, "新角色") << text;
    EXPECT_EQ(t.attackRange, 1);
    EXPECT_EQ(t.rate, 1.08);
    EXPECT_EQ(t.crit, 0.1f);
    EXPECT_TRUE(t.growths.empty());
    EXPECT_EQ(t.primary.value, 1.0f);
    EXPECT_TRUE(t.primary.useIntegerStep);
  }
}

TEST(Json, ReadsEveryKind) {
  Template t = Parse(R"({
    "name": "Knight\nline two", "attackRange": 3, "gold": 9007199254740993, "rate": 2.5,
    "crit": 0.25, "recruitable": true, "rank": 2, "levels": [1, 2, 3],
    "growths": [{"stat": 4, "value": 2.5}, null, {"useIntegerStep": false}],
    "primary": {"value": 3}, "counts": {"a": 1, "b": 2}})");
  EXPECT_EQ(t.name, "Knight\nline two");
  EXPECT_EQ(t.attackRange, 3);
  // 9007199254740993 is 2^53 + 1, which a double cannot hold; a detour through double would give
  // ...992.
  EXPECT_EQ(t.gold, 9007199254740993LL) << "int64 kept exactly";
  EXPECT_EQ(t.rate, 2.5);
  EXPECT_EQ(t.crit, 0.25f);
  EXPECT_TRUE(t.recruitable);
  EXPECT_EQ(t.rank, Rank::Boss);
  EXPECT_EQ(t.levels, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(t.growths.size(), 3u) << "a null entry keeps its place";
  EXPECT_EQ(t.growths[0].stat, 4);
  EXPECT_EQ(t.growths[0].value, 2.5f);
  // The null entry became a default Growth. Dropping it instead would move the third entry to
  // index 1 and shift every later index.
  EXPECT_EQ(t.growths[1].value, 1.0f);
  EXPECT_FALSE(t.growths[2].useIntegerStep);
  EXPECT_EQ(t.primary.value, 3.0f);
  EXPECT_EQ(t.counts, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
}

TEST(Json, WrongTypesThrowNamingTheKeyPath) {
  struct Case {
    const char* text;
    const char* key;
  };
  // The range cases sit one step outside the target: 2147483648 is INT_MAX + 1 and -2147483649 is
  // INT_MIN - 1. 18446744073709551615 is 2^64 - 1, which a plain cast to int64 would turn into -1,
  // and 1e39 is finite as a double but beyond float. Nested failures join member names with a dot
  // and add list positions in brackets, counted from 0, as in growths[1].value.
  const std::vector<Case> cases = {
      {R"({"name": 5})", "name"},
      {R"({"attackRange": "3"})", "attackRange"},
      {R"({"attackRange": 2.5})", "attackRange"},
      {R"({"attackRange": true})", "attackRange"},
      {R"({"attackRange": 2147483648})", "attackRange"},
      {R"({"attackRange": -2147483649})", "attackRange"},
      {R"({"gold": 18446744073709551615})", "gold"},
      {R"({"crit": 1e39})", "crit"},
      {R"({"crit": "0.1"})", "crit"},
      {R"({"recruitable": 1})", "recruitable"},
      {R"({"rank": "Boss"})", "rank"},
      {R"({"levels": 3})", "levels"},
      {R"({"levels": [1, "2"]})", "levels[1]"},
      {R"({"growths": [{}, {"value": "x"}]})", "growths[1].value"},
      {R"({"growths": [5]})", "growths[0]"},
      {R"({"primary": []})", "primary"},
      {R"({"primary": {"stat": 1.5}})", "primary.stat"},
      {R"({"counts": {"a": "1"}})", "counts.a"},
  };
  for (const auto& c : cases) {
    Json json = Json::parse(c.text);
    Template t;
    try {
      eng::JsonReadValue(json, t);
      // Reached only when the read did not throw. ADD_FAILURE is non-fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const JsonError& e) {
      EXPECT_EQ(e.Key(), c.key) << c.text;
      // rfind with start position 0 can match only at the very beginning, so this is a prefix
      // test: the message must open with the path and a colon, such as "levels[1]: ".
      EXPECT_EQ(std::string(e.what()).rfind(std::string(c.key) + ": ", 0), 0u) << e.what();
    }
  }
}

TEST(Json, IntegersAtTheirLimitsAndWholeFloatsAreAccepted) {
  Template t = Parse(R"({"attackRange": 2147483647, "gold": -9223372036854775808})");
  EXPECT_EQ(t.attackRange, std::numeric_limits<int>::max());
  EXPECT_EQ(t.gold, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Parse(R"({"attackRange": -2147483648})").attackRange, std::numeric_limits<int>::min());
  // A float with no fraction counts as an integer, so 3.0 is read as 3, whereas 2.5 is refused in
  // the test above.
  EXPECT_EQ(Parse(R"({"attackRange": 3.0})").attackRange, 3);
  // The accepted range follows the destination type: for uint8_t it is 0 to 255, so 256 and -1
  // fail just outside either end instead of wrapping to 0 and 255.
  uint8_t small = 0;
  EXPECT_THROW(JsonRead(Json::parse(R"({"v": 256})"), "v", small), JsonError);
  EXPECT_THROW(JsonRead(Json::parse(R"({"v": -1})"), "v", small), JsonError);
}

TEST(Json, FloatsReadBackExactly) {
  // 16777217 is 2^24 + 1, which float cannot hold, so that literal is already 16777216 before it
  // is written. denorm_min is the smallest positive float and would read back as 0 if tiny values
  // were flushed.
  const std::vector<float> values = {0.1f,
                                     1e-7f,
                                     3.4e38f,
                                     -0.0f,
                                     1.0f / 3.0f,
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::lowest(),
                                     std::numeric_limits<float>::denorm_min(),
                                     16777217.0f,
                                     1.08f};
  for (float value : values) {
    Json out;
    out["v"] = value;
    const std::string text = eng::JsonDumpCompact(out);
    Json in;
    ASSERT_TRUE(eng::JsonParse(text, in));
    // A starting value that is not in the list, so a read that silently did nothing cannot pass.
    float back = 12345.0f;
    JsonRead(in, "v", back);
    EXPECT_EQ(back, value) << text;
    // -0.0f == 0.0f is true, so the comparison above would miss a lost sign.
    EXPECT_EQ(std::signbit(back), std::signbit(value)) << text;
  }
  // The shortest decimal of FLT_MAX is slightly above it as a double; it still reads as FLT_MAX.
  float max = 0;
  // A range check that simply refused doubles greater than FLT_MAX would reject this text. It has
  // to be accepted, while 1e39 is refused.
  JsonRead(Json::parse(R"({"v": 3.4028235e38})"), "v", max);
  EXPECT_EQ(max, std::numeric_limits<float>::max());
}

TEST(Json, WrittenObjectsKeepKeyOrderAndAreCompact) {
  Json out;
  out["zeta"] = 1;
  out["alpha"] = "文字";
  out["mid"] = Json::array({true, nullptr});
  EXPECT_EQ(eng::JsonDumpCompact(out), R"({"zeta":1,"alpha":"文字","mid":[true,null]})");
  Json bad;
  // 0xFF cannot occur in UTF-8. The dump replaces it with EF BF BD, the encoding of U+FFFD, rather
  // than failing.
  bad["s"] = std::string("ok\xFF");
  EXPECT_EQ(eng::JsonDumpCompact(bad), "{\"s\":\"ok\xEF\xBF\xBD\"}")
      << "invalid UTF-8 never throws";
}

TEST(Json, ParseErrorsGiveLineAndColumn) {
  Json json = Json::object({{"kept", true}});
  std::string error;
  EXPECT_FALSE(eng::JsonParse("{\n  \"a\": 1,\n  \"b\": ]\n}", json, &error));
  // The stray bracket is on the third line. Only the start of the message is compared, which
  // leaves the exact column open.
  EXPECT_EQ(error.rfind("line 3, column ", 0), 0u) << error;
  EXPECT_EQ(json, Json::object({{"kept", true}})) << "output untouched on failure";
  EXPECT_FALSE(eng::JsonParse("", json, &error));
  EXPECT_FALSE(error.empty());
}

// The parser builds the same tree as the library's own, key order and repeated keys included
// (first place, last value), in small objects and in large ones found through an index.
TEST(Json, ParsesTheSameTreeAsTheLibraryRepeatedKeysIncluded) {
  // The keys run k0 to k199 and then k0 to k99 again, so k5 is first 5 and later 205. With
  // "nested" that makes 201 distinct members. Each loop step leaves a trailing comma, which is
  // valid because "nested" follows.
  std::string large = "{";
  for (int i = 0; i < 300; ++i)
    large += "\"k" + std::to_string(i % 200) + "\":" + std::to_string(i) + ",";
  large += "\"nested\":{\"b\":1,\"a\":[{\"x\":1,\"x\":2},[],{}],\"b\":3}}";
  const std::string documents[] = {
      R"({"b":1,"a":2,"b":3})",
      R"([1,-2,3.5,1e300,18446744073709551615,"文字",true,false,null,{"":0,"":1}])",
      R"("just a string")",
      large,
  };
  for (const std::string& text : documents) {
    Json ours;
    ASSERT_TRUE(eng::JsonParse(text, ours)) << text;
    EXPECT_EQ(ours, Json::parse(text)) << text;
    EXPECT_EQ(ours.dump(), Json::parse(text).dump()) << "key order: " << text;
  }
  Json big;
  ASSERT_TRUE(eng::JsonParse(large, big));
  EXPECT_EQ(big.size(), 201u);
  EXPECT_EQ(big["k5"], 205) << "the last value";
  EXPECT_EQ(big.begin().key(), "k0") << "at the first place";
}

// Nesting past the limit is a parse error naming the depth; at the limit it still parses. The
// member after a deep one once made the object copy the deep value recursively.
TEST(Json, NestingPastTheLimitIsAnErrorNamingTheDepth) {
  const auto repeat = [](const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
  };
  // The object is itself a level, so the total is depth + 1: nested(255) reaches 256 levels and
  // parses, nested(256) reaches 257 and fails.
  const auto nested = [](std::size_t depth) {
    return "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + ",\"b\":1}";
  };
  struct Case {
    std::string text;
    bool parses;
  };
  // The 100000 brackets are never closed, yet the error must still name the depth, so the limit
  // has to be noticed on the way down and not after the end of the text.
  const Case cases[] = {
      {nested(255), true},
      {nested(256), false},
      {nested(32000), false},
      {std::string(100000, '['), false},
      {repeat("{\"k\":", 300) + "0" + std::string(300, '}'), false},
  };
  for (const Case& c : cases) {
    Json json = Json::object({{"kept", true}});
    std::string error;
    EXPECT_EQ(eng::JsonParse(c.text, json, &error), c.parses) << c.text.size() << " bytes";
    if (c.parses) {
      EXPECT_EQ(json["b"], 1);
    } else {
      EXPECT_NE(error.find("nesting deeper than 256 levels"), std::string::npos) << error;
      EXPECT_EQ(json, Json::object({{"kept", true}})) << "output untouched on failure";
    }
  }
}

// Many members after a large one: the object grows many times and no value is lost or copied
// into another member's place.
TEST(Json, MembersAfterALargeValueKeepTheirValues) {
  // The nested arrays reach 202 levels, counting the object and "big", which stays under the limit
  // of 256. With the hundred small arrays after them, "big" holds 101 items.
  std::string text = "{\"big\":[" + std::string(200, '[') + std::string(200, ']');
  for (int i = 0; i < 100; ++i) text += ",[" + std::to_string(i) + "]";
  text += "]";
  for (int i = 0; i < 40; ++i) text += ",\"m" + std::to_string(i) + "\":" + std::to_string(i);
  text += "}";
  Json json;
  std::string error;
  ASSERT_TRUE(eng::JsonParse(text, json, &error)) << error;
  EXPECT_EQ(json, Json::parse(text));
  EXPECT_EQ(json["big"].size(), 101u);
  EXPECT_EQ(json["m39"], 39);
}

TEST(Json, ReadingFromANonObjectNamesTheKey) {
  int value = 7;
  // A default-built Json is null and acts as a record without keys. An array is a wrong type
  // instead, and the error carries the key that was being looked up.
  JsonRead(Json(), "k", value);
  EXPECT_EQ(value, 7) << "a null record keeps defaults";
  try {
    JsonRead(Json::array(), "k", value);
    ADD_FAILURE();
  } catch (const JsonError& e) {
    EXPECT_EQ(e.Key(), "k");
  }
}

}  // namespace
