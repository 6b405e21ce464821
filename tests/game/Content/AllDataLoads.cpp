#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/File.h"
#include "engine/io/Localization.h"
#include "engine/io/Paths.h"
#include "game/Equips/UpgradeStoneData.h"
#include "game/Inventory/ConsumableItemData.h"
#include "game/Inventory/ConsumableUseService.h"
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

  // Resources are loaded by path rather than with the folder; each one must load too.
  const std::string resources = eng::Paths::Combine(eng::Paths::DataPath(), "Resources");
  if (eng::File::DirectoryExists(resources)) {
    for (const auto& file : eng::File::ListFiles(resources, ".json", true)) {
      std::string path = file.substr(resources.size() + 1);
      path = path.substr(0, path.size() - 5);  // without ".json"
      error.clear();
      EXPECT_NE(database.LoadResource<eng::Asset>(path, &error), nullptr) << path << ": " << error;
    }
  }

  error.clear();
  ASSERT_TRUE(
      eng::Localization::Load(eng::Paths::Combine(eng::Paths::DataPath(), "Localization"), &error))
      << error;
  EXPECT_TRUE(eng::Localization::HasTable("Items"));

  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << Joined(log.Lines());
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0) << Joined(log.Lines());
  eng::Localization::Clear();
}

// The forge names the stone in its slot by the stone's own name: every stone carries its
// localized name there, not its id.
TEST(AllDataLoads, EveryUpgradeStoneIsNamedInChinese) {
  eng::AssetDatabase database;
  game::RegisterGameAssetTypes(database);
  std::string error;
  ASSERT_TRUE(database.LoadFolder(eng::Paths::DataPath(), &error)) << error;
  ASSERT_TRUE(
      eng::Localization::Load(eng::Paths::Combine(eng::Paths::DataPath(), "Localization"), &error))
      << error;
  const auto stones = database.All<game::UpgradeStoneData>();
  EXPECT_FALSE(stones.empty());
  for (const auto& stone : stones) {
    EXPECT_NE(stone->name, stone->id);
    EXPECT_EQ(stone->name, eng::Localization::Get("Items", stone->itemNameKey)) << stone->id;
  }
  eng::Localization::Clear();
}

// The item card puts a consumable's effect lines under its description, so the description says
// what the item is and leaves the numbers to those lines: none of them is written twice.
TEST(AllDataLoads, NoConsumableDescriptionRepeatsItsEffects) {
  eng::AssetDatabase database;
  game::RegisterGameAssetTypes(database);
  std::string error;
  ASSERT_TRUE(database.LoadFolder(eng::Paths::DataPath(), &error)) << error;
  ASSERT_TRUE(
      eng::Localization::Load(eng::Paths::Combine(eng::Paths::DataPath(), "Localization"), &error))
      << error;
  const auto consumables = database.All<game::ConsumableItemData>();
  EXPECT_FALSE(consumables.empty());
  for (const auto& item : consumables) {
    const std::string description = eng::Localization::Get("Items", item->descriptionKey);
    EXPECT_FALSE(description.empty()) << item->id;
    EXPECT_EQ(description.find_first_of("0123456789"), std::string::npos)
        << item->id << ": " << description << " / "
        << game::ConsumableUseService::BuildEffectDescription(item.get());
  }
  eng::Localization::Clear();
}

}  // namespace
