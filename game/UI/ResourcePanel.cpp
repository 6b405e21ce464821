/*
 * Mirrors one balance, gold, into a text label. Enabling and opening both run Bind and then
 * Refresh, in that order because Refresh reads from the service Bind has just adopted. After that
 * HandleResourceChanged writes each new gold value without asking the service again. Disabling and
 * destroying both unsubscribe.
 */
#include "game/UI/ResourcePanel.h"

#include "engine/ui/TextLabel.h"
#include "game/SysResources/CompactNumber.h"
#include "game/SysResources/ResourceService.h"

namespace game {

ResourceService* ResourcePanel::BoundService() const { return boundService_.Get(); }

void ResourcePanel::OnEnable() {
  Bind();
  Refresh();
}

void ResourcePanel::Awake() { RegisterSelf(); }

void ResourcePanel::OnOpen(const PanelContext& context) {
  (void)context;
  Bind();
  Refresh();
}

void ResourcePanel::OnDisable() { Unbind(); }

void ResourcePanel::OnDestroy() {
  Unbind();
  UnregisterSelf();
}

void ResourcePanel::Bind() {
  ResourceService* current = resourceService.Get();
  // Opening may follow enabling with the same service, so a repeated bind stops here rather than
  // subscribing twice.
  if (boundService_ && boundService_.Get() == current) return;
  Unbind();
  // With no service handed over, the old one is already released and Refresh shows the fallback.
  if (!current) return;
  boundService_ = eng::Ref<ResourceService>(current);
  current->OnResourceChanged.Add(this, &ResourcePanel::HandleResourceChanged);
}

void ResourcePanel::Unbind() {
  if (ResourceService* old = boundService_.Get()) {
    old->OnResourceChanged.Remove(this, &ResourcePanel::HandleResourceChanged);
  }
  boundService_ = {};
}

void ResourcePanel::Refresh() {
  ResourceService* service = boundService_.Get();
  if (!service) {
    Show(fallbackWhenMissingService);
    return;
  }
  Show(CompactNumber::Format(service->Get(ResourceType::Gold)));
}

void ResourcePanel::Show(const std::string& text) {
  if (eng::TextLabel* label = goldText.Get()) label->SetText(text);
}

void ResourcePanel::HandleResourceChanged(ResourceType type, int64_t oldValue, int64_t newValue) {
  (void)oldValue;
  if (type != ResourceType::Gold) return;
  Show(CompactNumber::Format(newValue));
}

}  // namespace game
