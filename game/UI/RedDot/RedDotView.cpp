#include "game/UI/RedDot/RedDotView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/UI/RedDot/RedDotService.h"

namespace game {

void RedDotView::OnEnable() {
  RedDotService& service = RedDotService::EnsureInstance(GetScene());
  service.OnRedDotChanged.Remove(this, &RedDotView::HandleRedDotChanged);
  service.OnRedDotChanged.Add(this, &RedDotView::HandleRedDotChanged);
  Refresh();
}

void RedDotView::OnDisable() {
  if (RedDotService* service = RedDotService::Instance())
    service->OnRedDotChanged.Remove(this, &RedDotView::HandleRedDotChanged);
}

void RedDotView::Configure(RedDotType type, eng::GameObject* target) {
  redDotType = type;
  targetObject = eng::Ref<eng::GameObject>(target);
  Refresh();
}

void RedDotView::Refresh() {
  RedDotService* service = RedDotService::Instance();
  Show(service != nullptr && service->IsActive(redDotType));
}

void RedDotView::HandleRedDotChanged(RedDotType type, bool active) {
  if (type == redDotType) Show(active);
}

void RedDotView::Show(bool visible) {
  eng::GameObject* target = targetObject.Get();
  if (target == nullptr) target = &GetGameObject();
  if (target != &GetGameObject() || !useCanvasGroupWhenTargetIsSelf) {
    target->SetActive(visible);
    return;
  }
  eng::CanvasGroup* group = selfCanvasGroup_.Get();
  if (group == nullptr) {
    group = &GetGameObject().GetOrAddComponent<eng::CanvasGroup>();
    selfCanvasGroup_ = eng::Ref<eng::CanvasGroup>(group);
  }
  group->SetAlpha(visible ? 1.f : 0.f);
  group->SetBlocksRaycasts(false);
  group->SetInteractable(false);
}

}  // namespace game
