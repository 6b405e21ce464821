#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/Common/CharacterClass.h"

namespace eng {
class Image;
class Sprite;
class TextLabel;
}  // namespace eng

namespace game {

class CharacterStatTemplateSO;
struct MapEncounterEnemyRuntime;

// One enemy of the preview: portrait, name, class, level and rank. Each wired element is
// written; unwired ones are skipped.
class MapEnemyCardItem : public eng::Component {
 public:
  eng::Ref<eng::Image> portraitImage;
  eng::Ref<eng::TextLabel> nameText;
  eng::Ref<eng::TextLabel> classText;
  eng::Ref<eng::TextLabel> levelText;
  eng::Ref<eng::TextLabel> rankText;
  std::string levelPrefix = "Lv.";
  std::string normalRankText = "普通";
  std::string eliteRankText = "精英";
  std::string bossRankText = "首领";

  void Bind(const MapEncounterEnemyRuntime* enemy, const CharacterStatTemplateSO* characterTemplate,
            const std::string& classDisplayName, std::shared_ptr<eng::Sprite> fallbackPortrait,
            const std::string& fallbackName, const std::string& fallbackClass);
  const std::string& GetRankDisplayName(EnemyRank rank) const;
};

}  // namespace game
