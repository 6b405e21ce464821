// The streaming writer must produce exactly the bytes of the tree's compact dump: saves written
// either way have to stay identical.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"

namespace {

using eng::Json;
using eng::JsonWriter;

// Runs the calls against a fresh string. The string is returned while the writer is still alive,
// so the text has to be complete as soon as the top-level value ends, without help from the
// writer's destructor.
std::string Written(const std::function<void(JsonWriter&)>& write) {
  std::string out;
  JsonWriter writer(out);
  write(writer);
  return out;
}

TEST(JsonWriter, StringsMatchTheTreeToTheByte) {
  // The last entry passes its length, 12, because a string built from a plain literal would stop
  // at the zero byte.
  std::vector<std::string> texts = {
      "",
      "plain",
      "物品 Lv.3",
      "quote \" backslash \\ slash /",
      "\x7f del stays",
      "emoji \xF0\x9F\x98\x80",
      // Broken UTF-8: a lone byte, a cut sequence, a surrogate, an overlong form, past U+10FFFF.
      "bad \xFF end",
      "cut \xE4\xB8",
      "surrogate \xED\xA0\x80 end",
      "overlong \xC0\xAF",
      "too high \xF4\x90\x80\x80",
      std::string("nul \0 inside", 12),
  };
  std::string controls;
  // Covers 0x01 to 0x1f in one text. Zero is covered by the entry with an explicit length above.
  for (char c = 1; c < 0x20; ++c) controls += c;
  texts.push_back(controls);
  // Plain runs are checked eight and sixteen bytes at a time, the last chunk overlapping: every
  // byte that needs care, at every place within and across those chunks, in texts short and long,
  // and the byte values next to them that do not.
  for (const char* odd : {"\"", "\\", "\x01", "\x1f", "\x7f", "\x80", "\xE7\x89\xA9", "!", "#", "[",
                          "]", " ", "~", "\xFF"}) {
    // The lengths fall below, on and above the chunk sizes of 8 and 16. They add up to 203
    // positions, so the 14 odd strings give 2842 texts.
    for (std::size_t length : {3, 5, 7, 8, 12, 16, 19, 33, 100}) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, 'a');
        // Replaces one 'a' with the whole odd string. The three-byte character therefore makes the
        // text two bytes longer and can itself straddle a chunk border.
        text.replace(at, 1, odd);
        texts.push_back(text);
      }
    }
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Written([&](JsonWriter& w) { w.String(text); }), eng::JsonDumpCompact(Json(text)));
    // As a key, too.
    Json object = Json::object();
    object[text] = 1;
    EXPECT_EQ(Written([&](JsonWriter& w) { w.BeginObject().Field(text, 1).EndObject(); }),
              eng::JsonDumpCompact(object));
  }
}

TEST(JsonWriter, NumbersMatchTheTreeToTheByte) {
  // 0.1f widened to double is 0.10000000149011612, not 0.1, so it needs far more digits. NaN and
  // the infinities have no JSON number; the writer must give whatever the tree gives for them.
  const double doubles[] = {0.0,
                            -0.0,
                            0.1,
                            1.0 / 3.0,
                            100.0,
                            -1.5,
                            1e20,
                            1e21,
                            1e-7,
                            123456789012345680.0,
                            static_cast<double>(0.1f),
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (double d : doubles) {
    SCOPED_TRACE(d);
    EXPECT_EQ(Written([&](JsonWriter& w) { w.Double(d); }), eng::JsonDumpCompact(Json(d)));
  }
  const std::int64_t ints[] = {0, -1, 42, std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max()};
  for (std::int64_t i : ints)
    EXPECT_EQ(Written([&](JsonWriter& w) { w.Int(i); }), eng::JsonDumpCompact(Json(i)));
  // Above the int64 maximum, so it needs UInt: as a signed value the same bits would be -1.
  const std::uint64_t big = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(Written([&](JsonWriter& w) { w.UInt(big); }), eng::JsonDumpCompact(Json(big)));
}

// A decimal written from its digits is the text of its nearest double.
TEST(JsonWriter, DecimalsMatchTheirDoublesToTheByte) {
  // Indexed by decimals, so a case may use 0 to 8. These powers of ten are exact in double, and so
  // are the units below, which means the single division yields the nearest double to the decimal.
  const double kScales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  // Trailing zeros go but one digit stays after the point: 1500 with 3 decimals is 1.5, and 1200
  // with none is 1200.0. The form switches to an exponent at both ends: 0.0001 is written plainly
  // but 0.00001 as 1e-05, and 15 whole digits are plain but 16 are not.
  const struct {
    std::int64_t units;
    int decimals;
    const char* text;
  } cases[] = {
      {0, 0, "0.0"},
      {0, 3, "0.0"},
      {1, 0, "1.0"},
      {15, 1, "1.5"},
      {-75, 2, "-0.75"},
      {5, 2, "0.05"},
      {1, 4, "0.0001"},
      {12345, 4, "1.2345"},
      {1, 5, "1e-05"},
      {-35, 6, "-3.5e-05"},
      {1200, 0, "1200.0"},
      {1500, 3, "1.5"},
      {2500, 5, "0.025"},
      {-8388607, 0, "-8388607.0"},
      {123456789012345, 0, "123456789012345.0"},
      {1234567890123456, 0, "1.234567890123456e+15"},
      {10000000000000000, 0, "1e+16"},
      {123456789012345, 8, "1234567.89012345"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string written = Written([&](JsonWriter& w) { w.Decimal(c.units, c.decimals); });
    EXPECT_EQ(written, c.text);
    EXPECT_EQ(written, Written([&](JsonWriter& w) {
                w.Double(static_cast<double>(c.units) / kScales[c.decimals]);
              }));
    // Repeats the number behind another element, where the comma has to come first and the digits
    // must be unaffected.
    EXPECT_EQ(Written([&](JsonWriter& w) {
                w.BeginArray().Int(1).Decimal(c.units, c.decimals).EndArray();
              }),
              "[1," + std::string(c.text) + "]");
  }
}

// Written as its underlying number, so Kind::A must match the plain 3 in the tree.
enum class Kind : std::int32_t { A = 3 };

struct Item {
  std::string id;
  bool rotated = false;
  // Lets Field and a vector of Items write the type as a nested value. It has to write exactly one
  // complete value, because the caller places the key and commas around it.
  void WriteJson(JsonWriter& w) const {
    w.BeginObject().Field("id", id).Field("rotated", rotated).EndObject();
  }
};

TEST(JsonWriter, NestingAndTypedValuesMatchTheTree) {
  const std::vector<Item> items = {{"a", true}, {"b", false}};
  const std::vector<std::string> ids = {"x", "y"};
  const std::string written = Written([&](JsonWriter& w) {
    // Key must be followed by one value, which may be a whole object or array; Field does both at
    // once. Commas are never written by hand: the empty containers are there to check that none
    // appears inside them and that one still follows them.
    w.BeginObject()
        .Field("items", items)
        .Field("none", std::vector<Item>{})
        .Field("ids", ids)
        .Field("kind", Kind::A)
        .Field("count", std::int32_t{-7})
        .Field("size", std::uint32_t{9})
        .Field("ratio", 0.25f)
        .Key("empty")
        .BeginObject()
        .EndObject()
        .Key("grid")
        .BeginArray()
        .BeginArray()
        .EndArray()
        .BeginArray()
        .Null()
        .Value(true)
        .EndArray()
        .EndArray()
        .EndObject();
  });
  // Members are added in the same order as in the chain above, since the dump keeps insertion
  // order and the comparison is on text.
  Json tree = Json::object();
  tree["items"] =
      Json::array({Json{{"id", "a"}, {"rotated", true}}, Json{{"id", "b"}, {"rotated", false}}});
  tree["none"] = Json::array();
  tree["ids"] = ids;
  tree["kind"] = 3;
  tree["count"] = -7;
  tree["size"] = 9u;
  tree["ratio"] = 0.25f;
  tree["empty"] = Json::object();
  tree["grid"] = Json::array({Json::array(), Json::array({nullptr, true})});
  EXPECT_EQ(written, eng::JsonDumpCompact(tree));
}

// Writes a tree through the writer, member by member, keys as runtime text.
void WriteTree(JsonWriter& w, const Json& value) {
  if (value.is_object()) {
    w.BeginObject();
    for (auto it = value.begin(); it != value.end(); ++it) {
      // Writes only the name. The recursive call right after it supplies the value that belongs to
      // it.
      w.Key(it.key());
      WriteTree(w, it.value());
    }
    w.EndObject();
  } else if (value.is_array()) {
    w.BeginArray();
    for (const Json& item : value) WriteTree(w, item);
    w.EndArray();
  } else if (value.is_string()) {
    w.String(value.get_ref<const std::string&>());
  } else if (value.is_boolean()) {
    w.Bool(value.get<bool>());
  } else if (value.is_number_unsigned()) {
    // Must be tested before is_number_integer, which is also true for unsigned numbers. Otherwise
    // 2^64 - 1 would go through Int and come out as -1.
    w.UInt(value.get<std::uint64_t>());
  } else if (value.is_number_integer()) {
    w.Int(value.get<std::int64_t>());
  } else if (value.is_number_float()) {
    w.Double(value.get<double>());
  } else {
    w.Null();
  }
}

// A document of every kind of value, nested, with texts short and long, plain and escaped.
Json RandomTree(std::mt19937& random, int depth) {
  // The 150-byte text is one long plain run. The next one breaks such a run with a tab after 120
  // bytes, so plain copying has to stop, escape and resume.
  static const std::vector<std::string> kTexts = {
      "",
      "itemId",
      "物品",
      "a \"quoted\" \\ name\n",
      std::string(150, 'p'),
      std::string(120, 'q') + "\t" + std::string(40, 'r'),
      "bad \xFF",
      "\x01\x1f",
      "emoji \xF0\x9F\x98\x80"};
  const double kDoubles[] = {0.0,
                             -0.0,
                             0.25,
                             -0.75,
                             12.5,
                             1.0 / 3.0,
                             static_cast<double>(0.1f),
                             static_cast<double>(123.4f),
                             1e21,
                             1e-7,
                             -8388607.5};
  // The fifth entry is 2^53 + 1, since the shift binds tighter than the bar. It would lose its
  // last digit if it passed through a double.
  const std::int64_t kInts[] = {0,
                                -1,
                                7,
                                1 << 30,
                                std::int64_t(1) << 53 | 1,
                                std::numeric_limits<std::int64_t>::min(),
                                std::numeric_limits<std::int64_t>::max()};
  // Uses a plain remainder because the standard fixes the output of mt19937 but not that of its
  // distributions, so a seed picks the same values with any standard library.
  const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
  // Kinds 0 and 1 are containers and 7 falls to the default, null. From depth 4 on only 2 to 7 can
  // come up, which ends the recursion.
  const int kind = depth >= 4 ? 2 + int(pick(6)) : int(pick(8));
  switch (kind) {
    case 0: {
      Json object = Json::object();
      const std::size_t members = pick(6);
      // The index at the end keeps keys distinct when the same text is picked twice, as in itemId0
      // and itemId3. C++17 evaluates the right side of the assignment first, so a member's value
      // is drawn before its key.
      for (std::size_t i = 0; i < members; ++i)
        object[kTexts[pick(kTexts.size())] + std::to_string(i)] = RandomTree(random, depth + 1);
      return object;
    }
    case 1: {
      Json array = Json::array();
      const std::size_t items = pick(6);
      for (std::size_t i = 0; i < items; ++i) array.push_back(RandomTree(random, depth + 1));
      return array;
    }
    case 2:
      return kTexts[pick(kTexts.size())];
    case 3:
      return kDoubles[pick(std::size(kDoubles))];
    case 4:
      return kInts[pick(std::size(kInts))];
    case 5:
      // Gives one of the three largest uint64 values, all beyond int64, so WriteTree has to take
      // the unsigned branch.
      return std::numeric_limits<std::uint64_t>::max() - pick(3);
    case 6:
      return pick(2) == 1;
    default:
      return nullptr;
  }
}

// Whole documents, grown from nothing or into a reserved string, and appended after text the
// string already held.
TEST(JsonWriter, DocumentsMatchTheTreeToTheByte) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    Json tree = Json::object();
    for (int i = 0; i < 8; ++i) tree["part" + std::to_string(i)] = RandomTree(random, 1);
    const std::string expected = eng::JsonDumpCompact(tree);
    // Starts with little room, with some, and with enough for the whole document plus the five
    // bytes of "head:", so the output is checked both with and without the string having to grow.
    for (std::size_t reserve : {std::size_t(0), std::size_t(64), expected.size() + 100}) {
      std::string out = "head:";
      out.reserve(reserve);
      {
        JsonWriter writer(out);
        WriteTree(writer, tree);
        EXPECT_EQ(out, "head:" + expected) << "once the top-level value is complete";
      }
      // Checked again after the writer is gone: its destructor must not add, cut or rewrite
      // anything.
      EXPECT_EQ(out, "head:" + expected);
    }
  }
}

}  // namespace
