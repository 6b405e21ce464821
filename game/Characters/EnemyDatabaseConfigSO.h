#pragma once

#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/EnemyDatabase.h"

namespace game {

// The authored enemy catalog and squad compositions that the enemy database serves.
class EnemyDatabaseConfigSO : public eng::Asset {
 public:
  std::vector<eng::AssetRef<CharacterStatTemplateSO>> enemies;
  std::vector<EnemySquadComposition> squadCompositions;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  // A rule id that no catalog template carries can never be drawn: warned about, not fatal.
  void Resolve(eng::AssetResolver& resolver) override;
};

}  // namespace game
