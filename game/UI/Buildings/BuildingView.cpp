/*
 * Keeps one building in the world drawn from the manager's current level and turns taps into an
 * open collection panel. Upgrade and warehouse events lead into the same drawing path, which
 * resolves the definition, reads the level, then sets the picture and the texts. Services must be
 * assigned before the view is enabled, because it subscribes to them only there.
 */
#include "game/UI/Buildings/BuildingView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/render/IconCache.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextLabel.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Inventory/InventoryQueries.h"
#include "game/UI/Buildings/BuildingCollectionPanel.h"
#include "game/UI/Buildings/BuildingTexts.h"
#include "game/UI/UIManager.h"

namespace game {

std::string BuildingView::BuildingId() const {
  // The definition's id wins, so the answer can change once ResolveDefinition has found one; the
  // drawing methods therefore resolve first and read the id afterwards.
  if (definition && !eng::Text::IsBlank(definition->buildingId)) return definition->buildingId;
  return buildingId;
}

std::string BuildingView::DisplayName() const {
  return definition ? definition->DisplayName() : BuildingId();
}

std::shared_ptr<BuildingDefinitionSO> BuildingView::ResolveDefinition() {
  if (definition) return definition;
  const BuildingManager* manager = buildingManager.Get();
  if (!manager || eng::Text::IsBlank(buildingId)) return nullptr;
  std::shared_ptr<BuildingDefinitionSO> found;
  // A hit is kept in the member, so later calls skip the lookup; a miss is not, so the next
  // refresh tries again.
  if (manager->TryGetDefinition(buildingId, found)) definition = found;
  return found;
}

void BuildingView::SetPicture(const BuildingDefinitionSO* resolved, int32_t level) {
  eng::SpriteRenderer* renderer = targetSpriteRenderer
                                      ? targetSpriteRenderer.Get()
                                      : GetGameObject().GetComponent<eng::SpriteRenderer>();
  if (!renderer) return;
  const BuildingLevelConfig* config =
      resolved && level > 0 ? resolved->GetLevelConfig(level) : nullptr;
  std::shared_ptr<eng::Sprite> sprite;
  if (config && icons && !config->levelSprite.empty()) sprite = icons->Get(config->levelSprite);
  // A missing config, icon cache or glyph clears the sprite, so the picture of an earlier level
  // does not linger.
  renderer->SetSprite(sprite);
  if (sprite) {
    const eng::Vector2 bounds = sprite->BoundsSize();
    const float side = std::max(bounds.x, bounds.y);
    // Scaling by the larger side keeps the proportions: a 2 by 4 sprite with pictureSize 1 gets
    // scale 0.25 and shows as 0.5 by 1.
    const float scale = side > 0 ? pictureSize / side : 1.0f;
    renderer->GetGameObject().GetTransform().SetLocalScale({scale, scale, 1});
  }
}

void BuildingView::ApplyLevel(int32_t level) {
  const auto resolved = ResolveDefinition();
  if (!resolved) return;
  const BuildingManager* manager = buildingManager.Get();
  const std::string id = BuildingId();
  // The argument counts only without a manager or an id; otherwise the manager's level replaces
  // it, so an event carrying an old level cannot draw a stale one.
  if (manager && !eng::Text::IsBlank(id)) level = manager->GetCurrentLevel(id);
  SetPicture(resolved.get(), level);
  RefreshTexts(level, resolved.get());
}

void BuildingView::RefreshView() {
  const auto resolved = ResolveDefinition();
  const std::string id = BuildingId();
  if (!buildingManager.Get() || !resolved || eng::Text::IsBlank(id)) {
    // With nothing to read a level from, the view falls back to level 0 and no picture instead of
    // keeping old values.
    RefreshTexts(0, resolved.get());
    SetPicture(nullptr, 0);
    return;
  }
  ApplyLevel(buildingManager.Get()->GetCurrentLevel(id));
}

void BuildingView::RefreshIconByCurrentLevel() {
  const auto resolved = ResolveDefinition();
  const BuildingManager* manager = buildingManager.Get();
  const std::string id = BuildingId();
  if (!manager || !resolved || eng::Text::IsBlank(id)) return;
  SetPicture(resolved.get(), manager->GetCurrentLevel(id));
}

std::string BuildingView::MaterialCostLines(const BuildingLevelConfig& next) const {
  const InventoryManager* inventory = inventoryManager.Get();
  std::string text;
  for (const auto& cost : next.materialCosts) {
    if (!cost.IsCounted()) continue;
    const auto item = cost.item.get();
    const int owned = inventory ? inventory->Queries().GetMaterialWarehouseItemCount(item) : 0;
    // Owning exactly the cost is enough: 5/5 takes the enough colour, 4/5 the lacking one. Without
    // an inventory, owned is 0.
    const eng::Color color = owned < cost.count ? lackingMaterialColor : enoughMaterialColor;
    if (!text.empty()) text += "\n";
    text += BuildingTexts::Tagged(
        color, BuildingTexts::LocalizeItemName(item.get(), itemLocalizationTable) + ":" +
                   eng::Text::ToText(owned) + "/" + eng::Text::ToText(cost.count));
  }
  return text;
}

void BuildingView::RefreshTexts(int32_t level, const BuildingDefinitionSO* resolved) {
  if (buildingNameLevelText) {
    const std::string name = resolved ? resolved->DisplayName() : "Building";
    buildingNameLevelText->SetText(name + " lv" + eng::Text::ToText(std::max(0, level)));
  }
  const BuildingLevelConfig* next = nullptr;
  const BuildingManager* manager = buildingManager.Get();
  const std::string id = BuildingId();
  if (manager && !eng::Text::IsBlank(id)) manager->TryGetNextLevelConfig(id, next);
  // next starts null, so a missing manager or blank id draws the same as the top level: the
  // maximum text, no materials and, if so set, no button.
  const bool atMax = next == nullptr;
  if (upgradeCostText) {
    upgradeCostText->SetText(atMax ? maxLevelCostText : eng::Text::ToText(next->goldCost));
  }
  if (materialCostText) materialCostText->SetText(atMax ? std::string() : MaterialCostLines(*next));
  if (upgradeButtonSpriteRenderer) {
    upgradeButtonSpriteRenderer->SetEnabled(!(atMax && hideUpgradeButtonAtMaxLevel));
  }
}

void BuildingView::TryUpgrade() {
  BuildingManager* manager = buildingManager.Get();
  const std::string id = BuildingId();
  if (!manager || eng::Text::IsBlank(id)) return;
  std::string reason;
  if (manager->TryUpgrade(id, reason)) {
    eng::Log::Info("[BuildingView] Upgrade request finished: buildingId=" + id +
                   ", currentLevel=" + eng::Text::ToText(manager->GetCurrentLevel(id)));
  } else {
    eng::Log::Info("[BuildingView] Upgrade failed: " + reason + " buildingId=" + id);
  }
  // Runs after success and failure alike, so the view matches the manager whatever the request
  // did.
  RefreshView();
}

void BuildingView::OpenCollectionPanel() {
  if (collectibleSubType == ItemSubType::None) return;
  UIManager* ui = uiManager.Get();
  if (!collectionPanel) {
    BuildingCollectionPanel* found = nullptr;
    // Looked up on use and then kept, so a panel registered after this view was built is still
    // found.
    if (ui) ui->Registry().TryGet(found);
    collectionPanel = eng::Ref<BuildingCollectionPanel>(found);
  }
  if (!collectionPanel) {
    eng::Log::Warning("[BuildingView] BuildingCollectionPanel is missing. buildingId=" +
                      BuildingId());
    return;
  }
  const auto resolved = ResolveDefinition();
  BuildingCollectionPanelContext context{
      BuildingId(), resolved ? resolved->DisplayName() : BuildingId(), collectibleSubType};
  BuildingCollectionPanel* registered = nullptr;
  // A registered panel is opened by type through the manager, even when collectionPanel names
  // another; the kept ref is opened directly only without a manager or a registered panel.
  if (ui && ui->Registry().TryGet(registered)) {
    ui->Open(typeid(BuildingCollectionPanel), PanelContext(context), true);
  } else {
    collectionPanel->Open(PanelContext(context));
  }
}

bool BuildingView::IsPointerBlockedByUI() const {
  if (const UIManager* ui = uiManager.Get(); ui && ui->IsWorldInputBlocked()) return true;
  // Only a live, running event system reports holds, as it alone processes the pointer.
  if (!eventSystem.IsAlive() || !eventSystem->IsActiveAndEnabled()) return false;
  return eventSystem->IsPointerHeldByUI();
}

void BuildingView::OnTap() {
  if (IsPointerBlockedByUI()) return;
  OpenCollectionPanel();
}

void BuildingView::OnEnable() {
  // Dropping earlier subscriptions first keeps a repeated enable from handling each event twice.
  Unsubscribe();
  if (BuildingManager* manager = buildingManager.Get()) {
    manager->OnBuildingUpgraded.Add(this, &BuildingView::HandleBuildingUpgraded);
    subscribedManager_ = eng::Ref<BuildingManager>(manager);
  }
  if (InventoryManager* inventory = inventoryManager.Get()) {
    inventory->OnWarehouseChanged.Add(this, &BuildingView::HandleWarehouseChanged);
    subscribedInventory_ = eng::Ref<InventoryManager>(inventory);
  }
  if (BuildingManager* manager = buildingManager.Get()) manager->RegisterView(this);
  RefreshIconByCurrentLevel();
  RefreshView();
}

void BuildingView::Unsubscribe() {
  // Removes the handlers from the services they were added to, which matters if the public refs
  // were reassigned since. Resetting the refs below makes a second call, such as OnDestroy after
  // OnDisable, do nothing.
  if (subscribedManager_)
    subscribedManager_->OnBuildingUpgraded.Remove(this, &BuildingView::HandleBuildingUpgraded);
  if (subscribedInventory_) {
    subscribedInventory_->OnWarehouseChanged.Remove(this, &BuildingView::HandleWarehouseChanged);
  }
  subscribedManager_.Reset();
  subscribedInventory_.Reset();
}

void BuildingView::OnDisable() { Unsubscribe(); }

void BuildingView::OnDestroy() { Unsubscribe(); }

void BuildingView::HandleBuildingUpgraded(const std::string& id, int32_t newLevel) {
  // The event names the upgraded building, and each view acts only on its own id.
  if (id != BuildingId()) return;
  eng::Log::Info("[BuildingView] HandleBuildingUpgraded: buildingId=" + id +
                 ", eventLevel=" + eng::Text::ToText(newLevel));
  ApplyLevel(newLevel);
}

// Warehouse stock feeds the owned counts in the material lines, so a change there needs a redraw.
void BuildingView::HandleWarehouseChanged() { RefreshView(); }

}  // namespace game
