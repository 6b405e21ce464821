#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Localization.h"
#include "engine/io/Paths.h"
#include "game/Scene/GameAssetTypes.h"

namespace {

std::string Joined(const std::vector<eng::LogLine>& lines) {
  std::string text;
  for (const auto& line : lines) {
    if (line.level == eng::LogLevel::Info) continue;
    text += line.text + "\n";
  }
  return text;
}

// Every authored asset and string table under data/ loads without an error or a warning.
TEST(AllDataLoads, EveryAssetAndStringTableLoads) {
  eng::LogCapture log;
  eng::AssetDatabase database;
  game::RegisterGameAssetTypes(database);

  std::string error;
  ASSERT_TRUE(database.LoadFolder(eng::Paths::DataPath(), &error)) << error;
  EXPECT_GT(database.Count(), 0u);

  error.clear();
  ASSERT_TRUE(
      eng::Localization::Load(eng::Paths::Combine(eng::Paths::DataPath(), "Localization"), &error))
      << error;
  EXPECT_TRUE(eng::Localization::HasTable("Items"));

  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << Joined(log.Lines());
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0) << Joined(log.Lines());
  eng::Localization::Clear();
}

}  // namespace
