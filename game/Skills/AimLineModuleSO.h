#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "game/Characters/SkillModuleSO.h"
#include "game/Skills/SkillProjectileStyleSO.h"

namespace game {

// Look of the built-in aim line template authored in data.
struct AimLineLook {
  eng::Color color = eng::Color::White();
  float width = 0.03f;
  int32_t sortingOrder = 240;
  bool withFollower = true;
};

void ReadJson(const eng::Json& json, AimLineLook& out);

// Shows a line from the caster to the target during the wind-up and removes it when the cast
// fires.
class AimLineModuleSO : public SkillModuleSO {
 public:
  static constexpr const char* RuntimeKeyInstance = "AimLineInstance";

  SkillObjectTemplate aimLineTemplate;
  bool followTarget = true;
  eng::Vector3 offset;

  // A template making an "AimLine" object with a world-space line renderer of the given look
  // and, when asked, an AimLineFollower.
  static SkillObjectTemplate MakeLineTemplate(const AimLineLook& look);

  void OnWindup(const std::shared_ptr<SkillContext>& context) const override;
  void OnCast(const std::shared_ptr<SkillContext>& context) const override;
  void OnRecover(const std::shared_ptr<SkillContext>& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;

 private:
  static void RemoveLine(SkillContext& context);
};

}  // namespace game
