#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/SysResources/ResourceType.h"
#include "game/UI/SlideAnimatedPanel.h"

namespace eng {
class Button;
class GameObject;
class TextLabel;
class Transform;
}  // namespace eng

namespace game {

class BuildingManager;
class InventoryManager;
class NotificationPanel;
class PlayerManager;
class RecruitPanelItem;
class ResourceService;
class UIKit;
class UIManager;

// The base screen that hires characters for gold. It lists, one row each, the recruitable
// templates the player does not own and whose building requirement is met (sort order, then
// name by code unit), shows the selected one in a detail area, and recruits through
// PlayerManager::TryRecruit, which checks, charges and adds the character. A refusal is a toast
// and spends nothing. While open it rebuilds on roster changes and building upgrades and redraws
// the detail area on gold changes. Slides in from above; blocks world input.
class RecruitPanel : public SlideAnimatedPanel {
 public:
  using SlideAnimatedPanel::SlideAnimatedPanel;
  // Builds one row under the list (the row template).
  using RowFactory = std::function<RecruitPanelItem*(eng::Transform& listRoot, int index)>;

  // ---- services (handed over where the panel is built)
  eng::Ref<PlayerManager> playerManager;
  eng::Ref<ResourceService> resourceService;
  eng::Ref<BuildingManager> buildingManager;
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<NotificationPanel> notificationPanel;

  // ---- widgets (wired by Build)
  eng::Ref<eng::Button> closeButton;
  eng::Ref<eng::GameObject> listRoot;
  RowFactory listItemPrefab;
  eng::Ref<eng::TextLabel> emptyText;
  eng::Ref<eng::GameObject> detailPortrait;  // the portrait icon is rebuilt under it
  float detailPortraitSize = 200;
  eng::Ref<eng::TextLabel> detailNameText, detailClassText, detailDescriptionText,
      detailRequirementText, detailCostText;
  eng::Ref<eng::Button> recruitButton;
  eng::Ref<eng::TextLabel> recruitButtonText;
  UIKit* kit = nullptr;  // not owned

  // The screen with every widget under `parent` (the popup layer), closed.
  static RecruitPanel& Build(UIKit& kit, eng::GameObject& parent, UIManager* panels);

  bool BlocksWorldInput() const override { return true; }
  void Awake() override;
  void OnDestroy() override;

  // Wires the close and recruit buttons (again after Build made them), replacing listeners.
  void BindButtons();
  void RefreshAll();
  void RefreshDetail();
  void HandleSelectTemplate(std::shared_ptr<const CharacterStatTemplateSO> characterTemplate);
  void RefreshHeader() {}
  void RecruitSelected();

  const std::vector<std::shared_ptr<const CharacterStatTemplateSO>>& VisibleTemplates() const {
    return visibleTemplates_;
  }
  const std::shared_ptr<const CharacterStatTemplateSO>& SelectedTemplate() const {
    return selectedTemplate_;
  }
  const std::vector<eng::Ref<RecruitPanelItem>>& SpawnedItems() const { return spawnedItems_; }

  // The detail area's class text: the enumeration member's own name, a decimal number outside.
  static std::string ClassMemberName(CharacterClass characterClass);

 protected:
  void OnOpen(const PanelContext& context) override;
  void OnClose() override;
  eng::Vector2 GetEnterStartPos(eng::Vector2 openedPos, const eng::RectTransform& rect) override;
  eng::Vector2 GetExitEndPos(eng::Vector2 openedPos, const eng::RectTransform& rect) override;

 private:
  void Subscribe();
  void Unsubscribe();
  void HandleOwnedCharactersChanged() { RefreshAll(); }
  void HandleResourceChanged(ResourceType type, int64_t oldValue, int64_t newValue);
  void HandleBuildingUpgraded(const std::string& buildingId, int32_t level);
  void RebuildVisibleTemplates();
  void RebuildRows();
  void Recruit(std::shared_ptr<const CharacterStatTemplateSO> characterTemplate);

  std::vector<std::shared_ptr<const CharacterStatTemplateSO>> visibleTemplates_;
  std::vector<eng::Ref<RecruitPanelItem>> spawnedItems_;
  std::shared_ptr<const CharacterStatTemplateSO> selectedTemplate_;
  eng::Ref<PlayerManager> subscribedRoster_;
  eng::Ref<ResourceService> subscribedWallet_;
  eng::Ref<BuildingManager> subscribedBuildings_;
};

}  // namespace game
