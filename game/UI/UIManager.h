#pragma once

#include <map>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "game/UI/UILayer.h"
#include "game/UI/UIPanel.h"
#include "game/UI/UIPanelRegistry.h"

namespace eng {
class Transform;
}

namespace game {

// The scene's panel manager: opens registered panels under their layer's container, keeps one
// focused panel per layer and the set of open panels that block world input. Wakes before every
// other scene component.
class UIManager : public eng::Component, public eng::Singleton<UIManager> {
 public:
  // Settings: the registry (else the one on this object, added when missing) and the layer
  // containers.
  eng::Ref<UIPanelRegistry> registry;
  eng::Ref<eng::Transform> baseLayerRoot;
  eng::Ref<eng::Transform> popupLayerRoot;
  eng::Ref<eng::Transform> overlayLayerRoot;

  int ExecutionOrder() const override { return -1000; }

  UIPanelRegistry& Registry();
  bool IsWorldInputBlocked() const;

  // Opens the registered panel of that exact type; throws std::out_of_range
  // ("Panel not registered: " + type name) when there is none.
  UIPanel& Open(const std::type_info& panelType, const PanelContext& context = {},
                bool focus = true);
  template <class T>
  T& Open(const PanelContext& context = {}, bool focus = true) {
    return dynamic_cast<T&>(Open(typeid(T), context, focus));
  }
  void Close(const std::type_info& panelType);
  template <class T>
  void Close() {
    Close(typeid(T));
  }
  template <class T>
  void Focus() {
    T* panel = nullptr;
    if (Registry().TryGet<T>(panel)) FocusPanel(panel);
  }

  void NotifyPanelOpened(UIPanel* panel);
  void NotifyPanelClosed(UIPanel* panel);

  // Raised with a closing panel's transform as the first step of its close, so that a popup the
  // panel hosts (the item detail card) can hide itself.
  eng::Event<eng::Transform&> PanelClosing;
  eng::Transform* GetLayerRoot(UILayer layer) const;
  // The focused panel of a layer, or null.
  UIPanel* FocusedPanel(UILayer layer) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  void ParentUnderLayer(UIPanel& panel);
  void FocusPanel(UIPanel* panel);

  std::map<UILayer, eng::Ref<UIPanel>> focusedByLayer_;
  std::vector<eng::Ref<UIPanel>> worldInputBlockingPanels_;
};

}  // namespace game
