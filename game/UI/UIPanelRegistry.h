#pragma once

#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/UI/UIPanel.h"

namespace game {

// The scene's panels, one per exact runtime class (a derived class is a key of its own).
class UIPanelRegistry : public eng::Component {
 public:
  // Null is ignored; another instance of the same class replaces the registered one (warning).
  void Register(UIPanel* panel);
  // Removes the entry of the panel's class only when it holds this very panel.
  void Unregister(UIPanel* panel);

  // False (and null) when nothing live is registered under the exact type.
  bool TryGet(const std::type_info& panelType, UIPanel*& panel) const;
  template <class T>
  bool TryGet(T*& panel) const {
    UIPanel* found = nullptr;
    panel = nullptr;
    if (!TryGet(typeid(T), found)) return false;
    panel = dynamic_cast<T*>(found);
    return panel != nullptr;
  }
  // Throws std::out_of_range "Panel not registered: " + short type name when absent.
  UIPanel& Get(const std::type_info& panelType) const;
  template <class T>
  T& Get() const {
    return dynamic_cast<T&>(Get(typeid(T)));
  }

  int Count() const { return static_cast<int>(panels_.size()); }

 private:
  std::unordered_map<std::type_index, eng::Ref<UIPanel>> panels_;
};

}  // namespace game
