#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Singleton.h"
#include "engine/io/Json.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Common/CharacterClass.h"
#include "game/Common/RandomSource.h"

namespace game {

class EnemyDatabaseConfigSO;

// How many templates of one rank a squad takes, and from where.
struct EnemySquadRankRule {
  EnemyRank rank = EnemyRank::Normal;
  int32_t count = 1;
  // When one id is not blank, only catalog templates with these ids (trimmed, any case).
  std::vector<std::string> characterIds;
  // No template picked by a unique rule is picked again by a unique rule of the same squad.
  bool unique = true;
};

// A squad recipe.
struct EnemySquadComposition {
  std::string compositionId = "squad_default";
  std::string compositionName = "Composition";
  int32_t selectionWeight = 1;
  std::vector<EnemySquadRankRule> rules;

  // The sum of the rules' non-negative counts.
  int32_t GetSquadSize() const;
};

void ReadJson(const eng::Json& json, EnemySquadRankRule& rule);
void ReadJson(const eng::Json& json, EnemySquadComposition& composition);

using EnemyTemplateList = std::vector<std::shared_ptr<CharacterStatTemplateSO>>;

// The enemy catalog and squad recipes; turns them into squads (lists of templates) and enemy
// runtimes, which belong to whoever asked for them.
class EnemyDatabase : public eng::Component, public eng::Singleton<EnemyDatabase> {
 public:
  EnemyTemplateList enemies;
  std::vector<EnemySquadComposition> squadCompositions;

  const std::vector<EnemySquadComposition>& SquadCompositions() const { return squadCompositions; }

  // Takes the catalog and compositions of an authored configuration.
  void ApplyConfig(const EnemyDatabaseConfigSO& config);

  void Awake() override;
  void OnDestroy() override;

  // Exact, case-sensitive CharacterID match; null for a blank id or no match.
  std::shared_ptr<CharacterStatTemplateSO> GetById(std::string_view characterId) const;
  // The first composition whose id or name equals the text in any case.
  const EnemySquadComposition* GetCompositionById(std::string_view compositionId) const;

  // mapEnemyPool: null for no pool (the whole catalog then serves rules without ids). The picks
  // are drawn from `random` (a map run hands its own).
  bool TryGenerateSquadByCompositionId(std::string_view compositionId, EnemyTemplateList& squad,
                                       const EnemyTemplateList* mapEnemyPool,
                                       const RandomSource& random = {}) const;
  bool TryGenerateSquadByCompositionId(std::string_view compositionId, EnemyTemplateList& squad,
                                       const EnemyTemplateList* mapEnemyPool, bool unique) const;
  bool TryGenerateSquadByComposition(const EnemySquadComposition* composition,
                                     EnemyTemplateList& squad,
                                     const EnemyTemplateList* mapEnemyPool,
                                     const RandomSource& random = {}) const;
  bool TryGenerateSquadByComposition(const EnemySquadComposition* composition,
                                     EnemyTemplateList& squad,
                                     const EnemyTemplateList* mapEnemyPool, bool unique) const;
  EnemyTemplateList GenerateSquad(int32_t squadSize, const EnemyTemplateList* mapEnemyPool,
                                  bool preferBossComposition,
                                  const RandomSource& random = {}) const;

  // A new runtime named by the template's CharacterID at the level (1 below 2); null without a
  // template.
  static std::shared_ptr<CharacterRuntime> CreateRuntime(
      const std::shared_ptr<CharacterStatTemplateSO>& characterTemplate, int32_t level);
  std::vector<std::shared_ptr<CharacterRuntime>> CreateRandomRuntimes(int32_t count, bool unique,
                                                                      int32_t level) const;
  EnemyTemplateList GetRandomTemplates(int32_t count, bool unique) const;
  std::shared_ptr<CharacterStatTemplateSO> GetRandomTemplate() const;

  // The weighted pick: weights floored at 0, r drawn from [0, total]; an entry of weight 0 is
  // never picked while another has weight. A uniform index when no entry has weight.
  static std::shared_ptr<CharacterStatTemplateSO> PickWeighted(const EnemyTemplateList& list,
                                                               const RandomSource& random = {});
};

}  // namespace game
