/*
 * Checks loading of string tables from a folder of JSON files and looking texts up by table and
 * key. Localization is used through static calls and holds its tables for the whole process, so
 * the tests that fill it also declare a LocalizationReset to empty it again. Files come from a
 * TestDir, and a failed load must leave the tables already in place.
 */
#include <gtest/gtest.h>

#include "engine/io/Localization.h"
#include "support/TestDir.h"

namespace {

using eng::Localization;

// Clears in the destructor so that the shared tables are emptied even when a failed ASSERT leaves
// the test early.
struct LocalizationReset {
  ~LocalizationReset() { Localization::Clear(); }
};

TEST(Localization, LoadsTablesAndAnswersEmptyWhenMissing) {
  LocalizationReset reset;
  TestDir dir;
  // The file starts with a UTF-8 byte order mark, which the loader must skip. The doubled
  // backslash puts a JSON \n escape in the file, read back as a real line break. The table takes
  // the file's name without its extension.
  dir.Write("Items.json", "\xEF\xBB\xBF{\"sword\": \"长剑\", \"multi\": \"a\\nb\"}");
  dir.Write("MainUITable.json", R"({"start": "开始"})");
  std::string error;
  ASSERT_TRUE(Localization::Load(dir.Path(), &error)) << error;
  EXPECT_EQ(Localization::Get("Items", "sword"), "长剑");
  EXPECT_EQ(Localization::Get("Items", "multi"), "a\nb");
  EXPECT_EQ(Localization::Get("MainUITable", "start"), "开始");
  // The key exists, but in MainUITable: a lookup stays within the named table.
  EXPECT_EQ(Localization::Get("Items", "start"), "");
  EXPECT_EQ(Localization::Get("Nope", "sword"), "");
  EXPECT_TRUE(Localization::HasTable("Items"));
  EXPECT_EQ(Localization::Table("Items")->Count(), 2u);
}

TEST(Localization, BadTableKeepsThePreviousTables) {
  LocalizationReset reset;
  TestDir good;
  good.Write("Items.json", R"({"sword": "长剑"})");
  ASSERT_TRUE(Localization::Load(good.Path()));

  struct Case {
    const char* text;
    const char* fragment;
  };
  // A value of the wrong type, a wrong top-level shape and text that is cut off. Each message must
  // name the file as well as the cause.
  for (const Case& c : {Case{R"({"sword": 5})", "sword: expected a string"},
                        Case{R"(["x"])", "expected an object"}, Case{"{", "line 1"}}) {
    TestDir bad;
    bad.Write("Aaa.json", R"({"ok": "fine"})");
    bad.Write("Items.json", c.text);
    std::string error;
    EXPECT_FALSE(Localization::Load(bad.Path(), &error)) << c.text;
    EXPECT_NE(error.find("Items.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    EXPECT_EQ(Localization::Get("Items", "sword"), "长剑");
    // Aaa.json is valid by itself, yet it must not appear: one bad file rejects the whole folder,
    // so tables from two loads are never mixed.
    EXPECT_FALSE(Localization::HasTable("Aaa"));
  }
}

TEST(StringTable, SetAndTryGet) {
  eng::StringTable table("Extra");
  table.Set("k", "v");
  std::string out;
  EXPECT_TRUE(table.TryGet("k", out));
  EXPECT_EQ(out, "v");
  EXPECT_FALSE(table.TryGet("missing", out));
  EXPECT_EQ(table.Get("missing"), "");

  LocalizationReset reset;
  // The table is registered under the name it was built with, "Extra".
  Localization::SetTable(table);
  EXPECT_EQ(Localization::Get("Extra", "k"), "v");
}

}  // namespace
