/*
 * Loads the authored enemy catalog and squad recipes and checks them for mistakes. Read corrects
 * values that are too small, and Resolve then links the enemies and checks the ids named by the
 * rules. Problems found here are logged as warnings, and loading goes on.
 */
#include "game/Characters/EnemyDatabaseConfigSO.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/AssetReader.h"
#include "engine/io/AssetResolver.h"

namespace game {

void EnemyDatabaseConfigSO::Read(const eng::Json& /*json*/, eng::AssetReader& reader) {
  reader.Read("enemies", enemies);
  reader.Read("squadCompositions", squadCompositions);
  for (size_t i = 0; i < squadCompositions.size(); ++i) {
    auto& c = squadCompositions[i];
    const std::string at = "squadCompositions[" + std::to_string(i) + "]";
    // A weight of 0 or less becomes 1, so every recipe read from data can win the weighted choice.
    if (c.selectionWeight < 1) {
      reader.Warn(at + ".selectionWeight", "value below the minimum, clamped");
      c.selectionWeight = 1;
    }
    for (size_t k = 0; k < c.rules.size(); ++k)
      if (c.rules[k].count < 1) {
        reader.Warn(at + ".rules[" + std::to_string(k) + "].count",
                    "value below the minimum, clamped");
        c.rules[k].count = 1;
      }
  }
}

void EnemyDatabaseConfigSO::Resolve(eng::AssetResolver& resolver) {
  // Must come before the id check below, which reads the CharacterID of each linked template.
  resolver.Resolve(enemies, "enemies");
  for (const auto& c : squadCompositions)
    for (const auto& rule : c.rules)
      for (const auto& id : rule.characterIds) {
        const std::string trimmed = eng::Text::Trim(id);
        // Blank ids are ignored by squad generation too, so they deserve no warning.
        if (trimmed.empty()) continue;
        bool found = false;
        for (const auto& ref : enemies)
          if (auto t = ref.get();
              t && eng::Text::EqualsIgnoreCase(eng::Text::Trim(t->CharacterID), trimmed))
            found = true;
        if (!found)
          eng::Log::Warning(sourceFile + ": composition '" + c.compositionId + "' names enemy '" +
                            trimmed + "', which is not in the catalog; the rule will not draw it");
      }
}

}  // namespace game
