#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharacterTestKit.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/Characters/PrimarySkillUpgrade.h"
#include "game/Characters/SkillDefinitionSO.h"
#include "game/SysResources/ResourceConfigSO.h"
#include "game/SysResources/ResourceService.h"

namespace game {
namespace {

using Block = PrimarySkillUpgrade::Block;
using testkit::Kit;

SkillLevelConfig Level(int level, int requiredCharacterLevel, int cost) {
  SkillLevelConfig c;
  c.level = level;
  c.requiredCharacterLevel = requiredCharacterLevel;
  c.upgradeCostGold = cost;
  return c;
}

class PrimarySkillUpgradeTest : public ::testing::Test {
 protected:
  PrimarySkillUpgradeTest() : engine(std::make_unique<eng::HeadlessBackend>()) {
    skill = std::make_shared<SkillDefinitionSO>();
    skill->skillId = "skill_test";
    // Level 3 is missing from the table: level 2 has no price for the next step.
    skill->levels = {Level(1, 1, 50), Level(2, 3, 200), Level(4, 8, 900)};
    kit.keep.push_back(skill);
    auto config = std::make_shared<ResourceConfigSO>();
    config->rules.push_back({ResourceType::Gold, 0, 1'000'000});
    wallet = &engine.GetScene().CreateObject("Wallet").AddComponent<ResourceService>(config);
  }

  std::shared_ptr<CharacterRuntime> Hero(const std::string& id, int level, int skillLevel,
                                         bool withSkill = true) {
    auto t = kit.Template(id);
    if (withSkill) t->PrimarySkillConfig.definition.Set(skill);
    auto runtime = Kit::Runtime(t, level);
    runtime->RestorePrimarySkillLevel(skillLevel);
    return runtime;
  }

  Kit kit;
  eng::Engine engine;
  std::shared_ptr<SkillDefinitionSO> skill;
  ResourceService* wallet = nullptr;
};

// Each case: who, at which character and skill level, with how much gold; what the upgrade
// answers and what is left afterwards. A refused upgrade keeps both the gold and the level.
TEST_F(PrimarySkillUpgradeTest, PaysForTheNextLevelOrSaysWhyNot) {
  struct Case {
    const char* name;
    std::string id;
    int level, skillLevel;
    int64_t gold;
    Block block;
    int32_t cost, requiredLevel;
    int64_t goldAfter;
    int skillLevelAfter;
  };
  const std::vector<Case> cases = {
      {"learning", "p_001", 1, 0, 50, Block::None, 50, 1, 0, 1},
      {"enough gold", "p_002", 3, 1, 250, Block::None, 200, 3, 50, 2},
      {"one coin short", "p_003", 3, 1, 199, Block::NotEnoughGold, 200, 3, 199, 1},
      {"level too low", "p_004", 2, 1, 5000, Block::LevelTooLow, 200, 3, 5000, 1},
      {"no price", "p_005", 9, 2, 5000, Block::NoCost, 0, 1, 5000, 2},
      {"max level", "p_006", 9, 4, 5000, Block::MaxLevel, 0, 1, 5000, 4},
      {"not its own skill", "e_001", 9, 1, 5000, Block::NotUpgradable, 0, 1, 5000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hero = Hero(c.id, c.level, c.skillLevel);
    wallet->Set(ResourceType::Gold, c.gold);
    const PrimarySkillUpgrade::Result checked = PrimarySkillUpgrade::Check(hero.get());
    const PrimarySkillUpgrade::Result bought = PrimarySkillUpgrade::TryUpgrade(hero.get(), wallet);
    EXPECT_EQ(bought.block, c.block);
    EXPECT_EQ(bought.costGold, c.cost);
    EXPECT_EQ(bought.requiredLevel, c.requiredLevel);
    // The check alone knows everything but the wallet.
    EXPECT_EQ(checked.block, c.block == Block::NotEnoughGold ? Block::None : c.block);
    EXPECT_EQ(checked.costGold, c.cost);
    EXPECT_EQ(wallet->Get(ResourceType::Gold), c.goldAfter);
    EXPECT_EQ(hero->PrimarySkillLevel(), c.skillLevelAfter);
  }
}

TEST_F(PrimarySkillUpgradeTest, RefusesWithoutCharacterSkillOrWallet) {
  EXPECT_EQ(PrimarySkillUpgrade::TryUpgrade(nullptr, wallet).block, Block::NoCharacter);
  auto plain = Hero("p_001", 9, 1, /*withSkill=*/false);
  EXPECT_EQ(PrimarySkillUpgrade::TryUpgrade(plain.get(), wallet).block, Block::NoSkill);
  auto hero = Hero("p_002", 9, 1);
  EXPECT_EQ(PrimarySkillUpgrade::TryUpgrade(hero.get(), nullptr).block, Block::NoWallet);
  EXPECT_EQ(hero->PrimarySkillLevel(), 1);
}

// The character loses the level it needs while the gold is being taken (a listener of the
// wallet resets it): the runtime refuses the new level and the gold comes back.
TEST_F(PrimarySkillUpgradeTest, GivesTheGoldBackWhenTheLevelIsRefusedAfterPaying) {
  auto hero = Hero("p_001", 3, 1);
  wallet->Set(ResourceType::Gold, 300);
  std::vector<int64_t> balances;
  wallet->OnResourceChanged.Add([&](ResourceType, int64_t, int64_t now) {
    balances.push_back(now);
    if (balances.size() == 1) hero->ResetToLevel(1);
  });
  const PrimarySkillUpgrade::Result result = PrimarySkillUpgrade::TryUpgrade(hero.get(), wallet);
  EXPECT_EQ(result.block, Block::LevelRefused);
  EXPECT_EQ(balances, (std::vector<int64_t>{100, 300}));
  EXPECT_EQ(wallet->Get(ResourceType::Gold), 300);
  EXPECT_EQ(hero->PrimarySkillLevel(), 1);
}

}  // namespace
}  // namespace game
