/*
 * Checks how UITheme is read from JSON: what a file may leave out, what only draws a warning and
 * what makes the load fail. Most tests write a small Theme.json into a temporary folder, load it
 * and compare the result with a default-constructed theme. Load reports failure through its error
 * text, while LoadOrDefaults logs the failure and still returns a theme. The last test goes
 * through the asset database instead, where a bad theme stops the folder load.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/File.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/UI/UITheme.h"
#include "support/TestDir.h"

namespace {

using game::UITheme;

// A failed write is recorded but does not stop the test; the path comes back either way. The fixed
// file name matters, because tests look for Theme.json in errors and log lines.
std::string Write(const std::string& folder, const std::string& text) {
  const std::string path = folder + "/Theme.json";
  EXPECT_TRUE(eng::File::WriteAllText(path, text));
  return path;
}

// The built-in defaults are the shipped file, so a broken file changes nothing a player sees.
TEST(UITheme, ShippedFileEqualsTheBuiltInDefaults) {
  std::string error;
  auto shipped = UITheme::Load(UITheme::kDefaultPath, &error);
  ASSERT_TRUE(shipped) << error;
  const UITheme defaults;
  // Palette colours and rarities are looked up through the same call, so one list covers both.
  // Only names listed here are compared; a new colour needs an entry.
  const char* names[] = {"background", "panel",      "panelEdge", "slot",     "text",   "mutedText",
                         "accent",     "accentText", "success",   "warning",  "danger", "Common",
                         "Uncommon",   "Rare",       "Epic",      "Legendary"};
  for (const char* name : names) {
    eng::Color a, b;
    // Both lookups must succeed before comparing: two failed ones could leave a and b equal and
    // hide a missing name.
    ASSERT_TRUE(shipped->TryGetColor(name, a)) << name;
    ASSERT_TRUE(defaults.TryGetColor(name, b)) << name;
    EXPECT_EQ(a, b) << name;
  }
  EXPECT_EQ(shipped->fontSizes.title, defaults.fontSizes.title);
  EXPECT_EQ(shipped->fontSizes.body, defaults.fontSizes.body);
  EXPECT_EQ(shipped->fontSizes.small, defaults.fontSizes.small);
  EXPECT_EQ(shipped->minTouchTarget, defaults.minTouchTarget);
  // A floor of its own, since the equality above would still hold if the file and the defaults
  // shrank together.
  EXPECT_GE(shipped->minTouchTarget, 100);
  EXPECT_EQ(shipped->cornerRadius, defaults.cornerRadius);
  EXPECT_EQ(shipped->spacing, defaults.spacing);
  EXPECT_EQ(shipped->RarityColor(game::Rarity::Epic), eng::Color::FromHex("#C77DDB"));
  eng::Color unknown;
  EXPECT_FALSE(shipped->TryGetColor("pannel", unknown));
}

TEST(UITheme, ReadsAPartialFileOverTheDefaults) {
  const TestDir folder("ui-theme");
  auto theme = UITheme::Load(
      Write(folder.Path(), R"({"palette": {"accent": "#102030"}, "fontSizes": {"body": 50}})"),
      nullptr);
  ASSERT_TRUE(theme);
  EXPECT_EQ(theme->palette.accent, eng::Color::FromHex("#102030"));
  EXPECT_EQ(theme->fontSizes.body, 50);
  EXPECT_EQ(theme->FontSize(UITheme::TextRole::Body), 50);
  // Overriding one key leaves its neighbours in the same object alone: panel and title are absent
  // from the file and keep their defaults.
  EXPECT_EQ(theme->palette.panel, UITheme().palette.panel);
  EXPECT_EQ(theme->fontSizes.title, UITheme().fontSizes.title);
}

// An unknown key at the top level only warns and the rest of the file still applies, so padding
// becomes 20. Unknown names inside palette, rarity or fontSizes fail the load, as the next test
// shows.
TEST(UITheme, AKeyNothingReadsIsWarnedAbout) {
  const TestDir folder("ui-theme");
  // Has to exist before Load runs, or the warning would not be captured.
  eng::LogCapture log;
  auto theme = UITheme::Load(Write(folder.Path(), R"({"spacng": 30, "padding": 20})"), nullptr);
  ASSERT_TRUE(theme);
  EXPECT_EQ(theme->padding, 20.0f);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Theme.json: spacng: unread key"));
}

// Each bad file names the file and the offending key; LoadOrDefaults logs it and hands back the
// built-in theme.
TEST(UITheme, BadFilesNameFileAndKeyAndFallBackToDefaults) {
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
    const char* fragment;
  };
  const Case cases[] = {
      {"missing", nullptr, "theme file missing"},
      {"malformed", "{\"palette\": {", "Theme.json"},
      {"unknown colour", R"({"palette": {"pannel": "#000000"}})", "palette.pannel"},
      {"unknown rarity", R"({"rarity": {"Mythic": "#000000"}})", "rarity.Mythic"},
      {"bad hex", R"({"palette": {"text": "#12345"}})", "palette.text"},
      {"palette not an object", R"({"palette": ["#000000"]})", "palette"},
      {"zero size", R"({"fontSizes": {"title": 0}})", "fontSizes.title"},
      {"unknown size", R"({"fontSizes": {"huge": 90}})", "fontSizes.huge"},
      {"negative touch", R"({"minTouchTarget": -5})", "minTouchTarget"},
      {"not an object", "[1, 2]", "one theme object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so the missing-file case cannot find a theme written by an
    // earlier one.
    const TestDir folder("ui-theme");
    const std::string path = c.text ? Write(folder.Path(), c.text) : folder / "Theme.json";
    std::string error;
    EXPECT_FALSE(UITheme::Load(path, &error));
    // The error has to carry the whole path, not just the file name. The fragment then pins the
    // cause, such as palette.pannel for the misspelled colour.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;

    // Started after the direct Load, so the lines checked below come from LoadOrDefaults reading
    // the same path again.
    eng::LogCapture log;
    auto theme = UITheme::LoadOrDefaults(path);
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->palette.text, UITheme().palette.text);
    EXPECT_EQ(theme->fontSizes.title, UITheme().fontSizes.title);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.fragment));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "built-in theme"));
  }
}

// The data folder loads the theme as an asset, so an unknown colour name fails the load of all
// authored data with the file and key.
TEST(UITheme, UnknownColourNameFailsTheDataFolderLoad) {
  const TestDir folder("ui-theme");
  ASSERT_TRUE(eng::File::WriteAllText(
      folder / "UI/Theme.json",
      R"({"type": "UITheme", "id": "UITheme", "palette": {"acent": "#FFFFFF"}})"));
  eng::LogCapture log;
  eng::AssetDatabase database;
  // Registration comes before LoadFolder, so the database knows the UITheme type named in the
  // file.
  game::RegisterGameAssetTypes(database);
  std::string error;
  // Unlike LoadOrDefaults, this route does not fall back to the built-in theme: the misspelled
  // acent makes the whole call return false.
  EXPECT_FALSE(database.LoadFolder(folder.Path(), &error));
  EXPECT_NE(error.find("Theme.json"), std::string::npos) << error;
  EXPECT_NE(error.find("palette.acent"), std::string::npos) << error;
}

}  // namespace
