/*
 * Creates the aim line when a wind-up starts and takes it away when the skill casts or recovers.
 * The module itself holds just the template and its settings; the line of a running cast is
 * remembered in that cast's SkillContext, so one module can serve several casters at once. An
 * AimLineFollower on the line, when the look asks for one, moves its ends.
 */
#include "game/Skills/AimLineModuleSO.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetReader.h"
#include "engine/render/LineRenderer.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/SkillContext.h"
#include "game/Skills/AimLineFollower.h"

namespace game {

void ReadJson(const eng::Json& json, AimLineLook& out) {
  eng::JsonRead(json, "color", out.color);
  eng::JsonRead(json, "width", out.width);
  eng::JsonRead(json, "sortingOrder", out.sortingOrder);
  eng::JsonRead(json, "withFollower", out.withFollower);
}

// The look is captured by value, since the returned template is called long after the argument is
// gone. The scene owns the created object; callers get a plain pointer.
SkillObjectTemplate AimLineModuleSO::MakeLineTemplate(const AimLineLook& look) {
  return [look](eng::Scene& scene, eng::Transform* parent) -> eng::GameObject* {
    eng::GameObject& object = scene.CreateObject("AimLine", parent);
    auto& line = object.AddComponent<eng::LineRenderer>();
    line.SetUseWorldSpace(true);
    line.SetPositionCount(2);
    line.SetStartWidth(look.width);
    line.SetEndWidth(look.width);
    line.SetStartColor(look.color);
    line.SetEndColor(look.color);
    line.SetSortingOrder(look.sortingOrder);
    // Handing over the renderer here spares Bind the component lookup.
    if (look.withFollower) object.AddComponent<AimLineFollower>().lineRenderer = &line;
    return &object;
  };
}

// Does nothing without a template, a caster or a target. A line without a follower is still
// created and remembered, but its end points are not set here.
void AimLineModuleSO::OnWindup(const std::shared_ptr<SkillContext>& context) const {
  if (!context || !aimLineTemplate) return;
  CharacterBase* caster = context->caster.Get();
  CharacterBase* target = context->target.Get();
  if (!caster || !target) return;
  eng::GameObject* line = aimLineTemplate(caster->GetGameObject().GetScene(), nullptr);
  if (!line) return;
  if (auto* follower = line->GetComponent<AimLineFollower>())
    follower->Bind(&caster->GetTransform(), &target->GetTransform(), followTarget, offset);
  context->SetRuntime<eng::Ref<eng::GameObject>>(RuntimeKeyInstance,
                                                 eng::Ref<eng::GameObject>(line));
}

// Reached from both OnCast and OnRecover. Clearing the key after the destroy lets the second call
// find nothing and return.
void AimLineModuleSO::RemoveLine(SkillContext& context) {
  eng::Ref<eng::GameObject> line;
  if (!context.TryGetRuntime<eng::Ref<eng::GameObject>>(RuntimeKeyInstance, line)) return;
  line->GetScene().Destroy(*line.Get());
  context.ClearRuntime(RuntimeKeyInstance);
}

void AimLineModuleSO::OnCast(const std::shared_ptr<SkillContext>& context) const {
  if (context) RemoveLine(*context);
}

void AimLineModuleSO::OnRecover(const std::shared_ptr<SkillContext>& context) const {
  if (context) RemoveLine(*context);
}

void AimLineModuleSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  // Without this key no template is built here, and OnWindup shows no line while the template is
  // empty.
  if (eng::JsonFind(json, "aimLineTemplate")) {
    AimLineLook look;
    reader.Read("aimLineTemplate", look);
    aimLineTemplate = MakeLineTemplate(look);
  }
  reader.Read("followTarget", followTarget);
  reader.Read("offset", offset);
}

}  // namespace game
