#pragma once

#include "engine/core/Component.h"
#include "game/Common/DamageResult.h"

namespace game {

class CharacterStatTemplateSO;

// What a battle unit asks of the view beside it: resolving and restoring its visuals, the hit
// flash, floating damage texts and the death sequence. The unit finds it on its own object
// (the battle adds it before the unit is taken into use); a unit without one shows nothing.
class CharacterFeedbackBase : public eng::Component {
 public:
  virtual void ResolveVisualComponents() = 0;
  virtual void ApplyVisualFromTemplate(const CharacterStatTemplateSO* characterTemplate) = 0;
  virtual void ResetBattleVisualState() = 0;
  virtual void PlayHitFlash() = 0;
  virtual void ShowDamagePopup(const DamageResult& result) = 0;
  virtual bool IsDeathVisualPlaying() const = 0;
  virtual void PlayDeathSequence() = 0;
  // The primary skill's telegraph, at the start of its wind-up.
  virtual void PlayPrimarySkillTelegraph() = 0;
};

}  // namespace game
