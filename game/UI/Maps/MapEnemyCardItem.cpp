/*
 * Fills one enemy card, taking for each element the first usable source among the encounter's
 * enemy, the character template and the caller's fallback. Either pointer may be null, and Bind
 * keeps neither.
 */
#include "game/UI/Maps/MapEnemyCardItem.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/draw/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Maps/MapEncounterEnemyRuntime.h"

namespace game {

void MapEnemyCardItem::Bind(const MapEncounterEnemyRuntime* enemy,
                            const CharacterStatTemplateSO* characterTemplate,
                            const std::string& classDisplayName,
                            std::shared_ptr<eng::Sprite> fallbackPortrait,
                            const std::string& fallbackName, const std::string& fallbackClass) {
  if (auto* image = portraitImage.Get()) {
    std::shared_ptr<eng::Sprite> portrait;
    if (characterTemplate && !characterTemplate->CharacterPortrait.empty())
      portrait = eng::Sprite::Load(characterTemplate->CharacterPortrait);
    // Serves both an empty path and a failed load. If the fallback is null too, the image is
    // disabled instead of drawing without a sprite.
    if (!portrait) portrait = std::move(fallbackPortrait);
    image->SetSprite(portrait);
    image->SetEnabled(portrait != nullptr);
  }
  if (auto* label = nameText.Get()) {
    std::string name = enemy ? enemy->characterName : std::string();
    // Blank names count as missing: enemy first, then template, then fallback.
    if (eng::Text::IsBlank(name))
      name = characterTemplate ? characterTemplate->CharacterName : std::string();
    if (eng::Text::IsBlank(name)) name = fallbackName;
    label->SetText(name);
  }
  if (auto* label = classText.Get())
    label->SetText(eng::Text::IsBlank(classDisplayName) ? fallbackClass : classDisplayName);
  // Level 0 or below shows as 1, the same as no enemy.
  if (auto* label = levelText.Get())
    label->SetText(levelPrefix + std::to_string(enemy ? std::max(1, enemy->level) : 1));
  if (auto* label = rankText.Get())
    label->SetText(GetRankDisplayName(enemy ? enemy->rank : EnemyRank::Normal));
}

// Ranks other than Boss and Elite read as normal. The reference is to a member, so it must not
// outlive the card.
const std::string& MapEnemyCardItem::GetRankDisplayName(EnemyRank rank) const {
  if (rank == EnemyRank::Boss) return bossRankText;
  if (rank == EnemyRank::Elite) return eliteRankText;
  return normalRankText;
}

}  // namespace game
