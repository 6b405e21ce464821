/*
 * Gives the three cast steps empty bodies, so a module overrides only what it needs.
 */
#include "game/Characters/SkillModuleSO.h"

namespace game {

void SkillModuleSO::OnWindup(const std::shared_ptr<SkillContext>&) const {}
void SkillModuleSO::OnCast(const std::shared_ptr<SkillContext>&) const {}
void SkillModuleSO::OnRecover(const std::shared_ptr<SkillContext>&) const {}

}  // namespace game
