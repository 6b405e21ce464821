#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "game/SysResources/ResourceType.h"
#include "game/UI/UIPanel.h"

namespace eng {
class TextLabel;
}

namespace game {

class ResourceService;

// Shows the gold balance in compact form ("1.23K") and follows its changes while enabled;
// shows the fallback text when there is no currency service.
class ResourcePanel : public UIPanel {
 public:
  using UIPanel::UIPanel;
  eng::Ref<eng::TextLabel> goldText;
  // Handed over where the panel is built; read at every enabling and opening.
  eng::Ref<ResourceService> resourceService;
  std::string fallbackWhenMissingService = "-";

  ResourceService* BoundService() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Every opening rebinds to the handed-over service and re-reads the balance.
  void OnOpen(const PanelContext& context) override;

 private:
  void Bind();
  void Unbind();
  void Refresh();
  void Show(const std::string& text);
  void HandleResourceChanged(ResourceType type, int64_t oldValue, int64_t newValue);

  eng::Ref<ResourceService> boundService_;
};

}  // namespace game
