/*
 * Puts a marker on a host object and keeps its visibility in step with one hint of a shared
 * service. Attach builds the marker and hands it the type and the service. From then on state
 * reaches Show by two paths: Refresh asks the service for the present state, and
 * HandleRedDotChanged receives later changes while the view is enabled. Show then either fades the
 * view's own object or switches a separate target.
 */
#include "game/UI/RedDot/RedDotView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/RedDot/RedDotService.h"
#include "game/UI/UIKit.h"

namespace game {

RedDotView& RedDotView::Attach(UIKit& kit, eng::GameObject& host, RedDotType type,
                               RedDotService* service) {
  const UITheme& theme = kit.Theme();
  eng::GameObject& dot = host.GetScene().CreateUIObject("RedDot", host);
  auto& rect = *dot.GetTransformAs<eng::RectTransform>();
  rect.SetAnchors({1, 1}, {1, 1});
  rect.SetPivot({1, 1});
  rect.SetAnchoredPosition({-theme.edgeWidth * 2, -theme.edgeWidth * 2});
  rect.SetSizeDelta({kSize, kSize});
  auto& image = dot.AddComponent<eng::Image>();
  image.SetSprite(kit.RoundedSprite(theme.palette.danger, theme.palette.text));
  image.SetType(eng::Image::Type::Sliced);
  image.SetRaycastTarget(false);
  auto& view = dot.AddComponent<RedDotView>();
  // The type goes in before the service, since SetService may refresh at once and would otherwise
  // ask about None.
  view.redDotType = type;
  view.SetService(service);
  view.Refresh();
  return view;
}

void RedDotView::SetService(RedDotService* service) {
  if (service_.Get() == service) return;
  // Leaves the old service first; once service_ is overwritten, OnDisable could no longer reach
  // that subscription.
  if (RedDotService* old = service_.Get())
    old->OnRedDotChanged.Remove(this, &RedDotView::HandleRedDotChanged);
  service_ = eng::Ref<RedDotService>(service);
  // A scene being built enables its views once it is done.
  if (IsActiveAndEnabled() && !GetScene().IsBuilding()) OnEnable();
}

void RedDotView::OnEnable() {
  if (RedDotService* service = service_.Get()) {
    // Remove before Add keeps a repeated OnEnable, such as the direct call from SetService, from
    // subscribing twice.
    service->OnRedDotChanged.Remove(this, &RedDotView::HandleRedDotChanged);
    service->OnRedDotChanged.Add(this, &RedDotView::HandleRedDotChanged);
  }
  // Changes raised while the view was disabled were missed, so the state is read again.
  Refresh();
}

void RedDotView::OnDisable() {
  if (RedDotService* service = service_.Get())
    service->OnRedDotChanged.Remove(this, &RedDotView::HandleRedDotChanged);
}

void RedDotView::Configure(RedDotType type, eng::GameObject* target) {
  redDotType = type;
  targetObject = eng::Ref<eng::GameObject>(target);
  Refresh();
}

void RedDotView::Refresh() {
  RedDotService* service = service_.Get();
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
  // Stays off even at full alpha, so the marker lets taps through to the button.
  group->SetBlocksRaycasts(false);
  group->SetInteractable(false);
}

}  // namespace game
