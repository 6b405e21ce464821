/*
 * Ties each skill asset class to the name under which the asset database knows it, in a single
 * function that holds the whole list.
 */
#include "game/Skills/SkillAssetTypes.h"

#include "engine/io/AssetDatabase.h"
#include "game/Characters/SkillDefinitionSO.h"
#include "game/Skills/AcidBombVolleySkillModuleSO.h"
#include "game/Skills/AimLineModuleSO.h"
#include "game/Skills/ConditionalMedicSkillModuleSO.h"
#include "game/Skills/ExplosiveChargeSkillModuleSO.h"
#include "game/Skills/HeavyFortifySkillModuleSO.h"
#include "game/Skills/SkillProjectileStyleSO.h"
#include "game/Skills/SummonDroneSkillModuleSO.h"

namespace game {

// The compiler does not check that a string matches its class, so renaming a class leaves the
// registered name as it was until the string is edited too. A new module kind needs its own entry
// here.
void RegisterSkillAssetTypes() {
  eng::AssetDatabase::RegisterType<SkillDefinitionSO>("SkillDefinitionSO");
  eng::AssetDatabase::RegisterType<SkillProjectileStyleSO>("SkillProjectileStyleSO");
  eng::AssetDatabase::RegisterType<AcidBombVolleySkillModuleSO>("AcidBombVolleySkillModuleSO");
  eng::AssetDatabase::RegisterType<ExplosiveChargeSkillModuleSO>("ExplosiveChargeSkillModuleSO");
  eng::AssetDatabase::RegisterType<ConditionalMedicSkillModuleSO>("ConditionalMedicSkillModuleSO");
  eng::AssetDatabase::RegisterType<HeavyFortifySkillModuleSO>("HeavyFortifySkillModuleSO");
  eng::AssetDatabase::RegisterType<SummonDroneSkillModuleSO>("SummonDroneSkillModuleSO");
  eng::AssetDatabase::RegisterType<AimLineModuleSO>("AimLineModuleSO");
}

}  // namespace game
