/*
 * Maps each panel's runtime class to a weakly checked reference: a lookup succeeds only while the
 * panel behind the entry is alive.
 */
#include "game/UI/UIPanelRegistry.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace game {

void UIPanelRegistry::Register(UIPanel* panel) {
  if (panel == nullptr) return;
  // Dereferencing gives the object's dynamic type, so a panel registered through a base pointer
  // still gets its own class as key.
  const std::type_index key(typeid(*panel));
  auto it = panels_.find(key);
  if (it != panels_.end()) {
    if (it->second.Get() == panel) return;
    // Taking over the entry of a destroyed panel is normal and gives no warning.
    if (it->second) {
      eng::Log::Warning("Duplicate panel type registered, replaced: " + panel->TypeName());
    }
    it->second = eng::Ref<UIPanel>(panel);
    return;
  }
  panels_.emplace(key, eng::Ref<UIPanel>(panel));
}

void UIPanelRegistry::Unregister(UIPanel* panel) {
  if (panel == nullptr) return;
  auto it = panels_.find(std::type_index(typeid(*panel)));
  // A replaced panel that unregisters late must not remove its successor.
  if (it != panels_.end() && it->second.Get() == panel) panels_.erase(it);
}

bool UIPanelRegistry::TryGet(const std::type_info& panelType, UIPanel*& panel) const {
  panel = nullptr;
  auto it = panels_.find(std::type_index(panelType));
  if (it == panels_.end() || !it->second.IsAlive()) return false;
  panel = it->second.Get();
  return true;
}

UIPanel& UIPanelRegistry::Get(const std::type_info& panelType) const {
  UIPanel* panel = nullptr;
  if (!TryGet(panelType, panel)) {
    throw std::out_of_range("Panel not registered: " + eng::Object::ShortTypeName(panelType));
  }
  return *panel;
}

}  // namespace game
