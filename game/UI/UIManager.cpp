/*
 * Opens panels by type: the registry finds the panel, it is moved under its layer's container,
 * opened, and then focused if asked. Focus is kept per layer, so a popup taking focus leaves the
 * base layer's focused panel alone. Panels report their own opening and closing back here, which
 * keeps the list behind IsWorldInputBlocked current.
 */
#include "game/UI/UIManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

void UIManager::Awake() {
  if (!ClaimOrDestroySelf(false)) return;
  if (!registry) registry = &GetGameObject().GetOrAddComponent<UIPanelRegistry>();
}

void UIManager::OnDestroy() { ReleaseIfInstance(); }

UIPanelRegistry& UIManager::Registry() {
  // Same lookup as in Awake, for callers that arrive before the field is filled.
  if (!registry) registry = &GetGameObject().GetOrAddComponent<UIPanelRegistry>();
  return *registry;
}

bool UIManager::IsWorldInputBlocked() const {
  // A destroyed panel's entry can stay until the next notification prunes it, so a non-empty list
  // is not enough.
  return std::any_of(worldInputBlockingPanels_.begin(), worldInputBlockingPanels_.end(),
                     [](const eng::Ref<UIPanel>& p) { return p.IsAlive(); });
}

UIPanel& UIManager::Open(const std::type_info& panelType, const PanelContext& context, bool focus) {
  UIPanel& panel = Registry().Get(panelType);
  ParentUnderLayer(panel);
  panel.Open(context);
  if (focus) FocusPanel(&panel);
  return panel;
}

void UIManager::Close(const std::type_info& panelType) {
  UIPanel* panel = nullptr;
  if (!Registry().TryGet(panelType, panel)) return;
  auto it = focusedByLayer_.find(panel->Layer());
  if (it != focusedByLayer_.end() && it->second.Get() == panel) {
    // Blur comes while the panel is still active, and the entry goes before Close, so close
    // handlers no longer find it focused.
    panel->OnBlur();
    focusedByLayer_.erase(it);
  }
  panel->Close();
}

void UIManager::NotifyPanelOpened(UIPanel* panel) {
  if (panel == nullptr || !panel->BlocksWorldInput()) return;
  // Dead entries go first; the search below then keeps a reopened panel from being listed twice.
  std::erase_if(worldInputBlockingPanels_, [](const eng::Ref<UIPanel>& p) { return !p; });
  for (const auto& p : worldInputBlockingPanels_)
    if (p.Get() == panel) return;
  worldInputBlockingPanels_.emplace_back(panel);
}

void UIManager::NotifyPanelClosed(UIPanel* panel) {
  if (panel == nullptr) return;
  std::erase_if(worldInputBlockingPanels_,
                [panel](const eng::Ref<UIPanel>& p) { return !p || p.Get() == panel; });
}

eng::Transform* UIManager::GetLayerRoot(UILayer layer) const {
  switch (layer) {
    case UILayer::Base:
      return baseLayerRoot.Get();
    case UILayer::Popup:
      return popupLayerRoot.Get();
    case UILayer::Overlay:
      return overlayLayerRoot.Get();
  }
  return nullptr;
}

UIPanel* UIManager::FocusedPanel(UILayer layer) const {
  auto it = focusedByLayer_.find(layer);
  return it != focusedByLayer_.end() ? it->second.Get() : nullptr;
}

void UIManager::ParentUnderLayer(UIPanel& panel) {
  eng::Transform* root = GetLayerRoot(panel.Layer());
  if (root == nullptr || panel.GetTransform().Parent() == root) return;
  panel.GetTransform().SetParent(root, false);
}

void UIManager::FocusPanel(UIPanel* panel) {
  if (panel == nullptr) return;
  const UILayer layer = panel->Layer();
  UIPanel* previous = FocusedPanel(layer);
  // Focusing the panel that already has focus skips the blur but still moves it last and calls
  // OnFocus again.
  if (previous != nullptr && previous != panel) previous->OnBlur();
  focusedByLayer_[layer] = eng::Ref<UIPanel>(panel);
  panel->GetTransform().SetAsLastSibling();
  panel->OnFocus();
}

}  // namespace game
