/*
 * Loads the game's data folder into an asset database and checks the authored skills, recruitable
 * characters and traits for gaps that would otherwise show only in play.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/SkillDefinitionSO.h"
#include "game/Characters/SkillModuleSO.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Skills/SkillDescriptionFormatter.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {
namespace {

// The authored skills are castable: every recruitable character names a skill with six
// upgradeable levels, every skill has a present module, and trait ids are unique.
TEST(SkillContent, AuthoredSkillsAreComplete) {
  eng::AssetDatabase db;
  // The types are registered before the folder is loaded, so that the loader can recognise them.
  RegisterGameAssetTypes(db);
  std::string error;
  ASSERT_TRUE(db.LoadFolder(eng::Paths::DataPath(), &error)) << error;

  std::set<std::string> moduleKinds;
  for (const auto& skill : db.All<SkillDefinitionSO>()) {
    EXPECT_TRUE(skill->HasAnyModule()) << skill->skillId;
    // A set, so several skills may use the same kind of module and it still counts once.
    for (const auto& module : skill->ModuleList()) moduleKinds.insert(module->type);
    // Every placeholder an author wrote names a known token.
    const std::string text =
        SkillDescriptionFormatter::Format(skill.get(), nullptr, skill->ResolveLevel(1, true, 0.0f));
    EXPECT_FALSE(text.empty()) << skill->skillId;
    // The formatter leaves a token it does not know in the text with its braces, so a leftover
    // brace points to a misspelt placeholder.
    EXPECT_EQ(text.find('{'), std::string::npos) << skill->skillId << ": " << text;
  }
  // An exact count: a kind that no skill uses any more, or a newly authored one, fails here.
  EXPECT_EQ(moduleKinds.size(), 6u);

  int players = 0;
  for (const auto& t : db.All<CharacterStatTemplateSO>()) {
    if (!t->IsRecruitable) continue;
    ++players;
    const auto skill = t->PrimarySkillConfig.definition.get();
    // Asserted and not just expected, because the lines below dereference the skill.
    ASSERT_TRUE(skill) << t->CharacterID;
    EXPECT_EQ(skill->GetMaxAvailableLevel(), SkillDefinitionSO::MaxSkillLevel) << t->CharacterID;
    // Stops one short of the maximum, since the top level has no next level to pay for.
    for (int level = 1; level < SkillDefinitionSO::MaxSkillLevel; ++level) {
      int required = 0;
      int gold = 0;
      EXPECT_TRUE(skill->TryGetUpgradeRequirement(level, required, gold))
          << skill->skillId << level;
      EXPECT_GT(gold, 0) << skill->skillId << level;
    }
  }
  EXPECT_GE(players, 6);

  std::set<std::string> traitIds;
  for (const auto& trait : db.All<CharacterTraitDefinitionSO>())
    EXPECT_TRUE(traitIds.insert(trait->traitId).second) << "duplicate trait id " << trait->traitId;
}

}  // namespace
}  // namespace game
