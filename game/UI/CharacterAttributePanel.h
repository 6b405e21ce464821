#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/SysResources/ResourceType.h"
#include "game/UI/SlideAnimatedPanel.h"

namespace eng {
class Button;
class GameObject;
class Image;
class TextLabel;
}  // namespace eng

namespace game {

class AttributeItemUI;
class CharacterRuntime;
class EquipItemRuntime;
class EquipSlot;
class InventoryViewController;
class Item;
class ItemGrid;
class NotificationPanel;
class PlayerManager;
class ResourceService;
class SkillDefinitionSO;
class UIKit;

// The character screen: one character at a time out of a browse list (the context's, else the
// roster) with its name, class, level, portrait, health/mana/experience bars, attribute rows,
// six equipment slots and a skill page (description, active traits, learn/upgrade for gold),
// above an inventory view. Equipment moves by dragging (the slots equip and take off) or by a
// double tap (quick equip / quick move). Read-only browsing (the party from the map) shows only
// the bag with its value and refuses skill upgrades.
//
// Opening takes a CharacterAttributePanelContext, a std::shared_ptr<CharacterRuntime> (the roster
// is browsed, read-only off) or nothing (read-only off; character and browse list as before).
// Buttons are wired on waking (close, pages, upgrade) and at start (previous, next); the rows
// under attributeItemsOBJ are collected at start. OnWeaponChanged carries every change of the
// shown character or its equipment to the rows. While open the upgrade button follows gold.
class CharacterAttributePanel : public SlideAnimatedPanel {
 public:
  using SlideAnimatedPanel::SlideAnimatedPanel;
  struct ResourceBarUI {
    eng::Ref<eng::Image> fillImage;
    eng::Ref<eng::TextLabel> valueText;
  };

  // ---- scene references and settings
  std::shared_ptr<CharacterRuntime> character;
  eng::Ref<eng::GameObject> attributeItemsOBJ;
  // Raised after the shown character or its equipment changed.
  eng::Event<> OnWeaponChanged;
  eng::Ref<eng::Button> previousButton, nextButton;
  eng::Ref<eng::Image> characterIcon;
  eng::Ref<eng::TextLabel> characterNameText, characterClassText, characterLevelText;
  ResourceBarUI healthBar, manaBar, expBar;
  eng::Ref<eng::GameObject> attributePanel, skillPanel;
  eng::Ref<eng::TextLabel> skillText;
  eng::Ref<eng::Button> skillButton, attributeButton;
  eng::Ref<eng::Button> skillUpgradeButton;
  eng::Ref<eng::TextLabel> skillUpgradeButtonText;
  std::string skillUpgradeButtonPrefix = "升级:";
  std::string skillMaxLevelButtonLabel = "已满级";
  std::string skillUpgradeUnavailableLabel = "不可升级";
  // The gold balance beside the upgrade button ("金币: " + compact amount); optional.
  eng::Ref<eng::TextLabel> goldText;
  eng::Ref<EquipSlot> helmetEquipSlot;
  eng::Ref<EquipSlot> accessorySlot;
  eng::Ref<EquipSlot> vestSlot;
  eng::Ref<EquipSlot> bagSlot;
  eng::Ref<EquipSlot> beltSlot;
  eng::Ref<EquipSlot> weaponEquipSlot;
  eng::Ref<InventoryViewController> inventoryViewController;
  eng::Ref<eng::Button> closeButton;
  std::vector<std::shared_ptr<CharacterRuntime>> browseCharacters;
  bool useCustomBrowseCharacters = false;
  bool readOnlyMode = false;
  bool isSkillPanelVisible = false;
  // The portrait glyphs and the disabled look of the upgrade button; optional, not owned.
  UIKit* kit = nullptr;
  // The roster browsed without a context list, and the wallet the upgrade is paid from.
  eng::Ref<PlayerManager> playerManager;
  eng::Ref<ResourceService> resourceService;
  // Where refusals and upgrades are told; without it they go to the log.
  eng::Ref<NotificationPanel> notificationPanel;

  bool BlocksWorldInput() const override { return true; }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  bool IsReadOnlyMode() const { return readOnlyMode; }
  const std::vector<eng::Ref<AttributeItemUI>>& AttributeItems() const {
    return attributeItemUIList_;
  }

  // ---- what the slots, the item card and the debug panel call
  void NotifyWeaponChanged();
  void RefreshAfterConsumableUse();
  // The level of the character must reach the equipment's effective required level.
  bool CanEquip(const std::shared_ptr<EquipItemRuntime>& equipment, std::string& reason) const;
  bool TryNotifyEquipBlocked(const std::string& reason) const;
  // Double tap on equipment in a storage grid: equips it into the slot of its sub type, the worn
  // piece going to the tapped item's cell. Anything that does not fit changes nothing.
  bool TryQuickEquipFromStorageGrid(ItemGrid* sourceGrid, Item* sourceItem);
  // Double tap on an equipped item: moves it into the first free place of the storage grid.
  bool TryQuickMoveFromEquipSlot(EquipSlot* sourceSlot, Item* equippedItem);
  ItemGrid* GetCurrentStorageDisplayGrid() const;
  EquipSlot* SlotFor(int subType) const;

  // ---- showing
  void FlashAttributePanel();
  void FlashEquipPanel();
  void OnChangePlay(std::shared_ptr<CharacterRuntime> shown);
  void OnClickNextButton() { SwitchCharacter(1); }
  void OnClickPreviousButton() { SwitchCharacter(-1); }
  void ShowSkillPanel();
  void ShowAttributePanel();
  void RefreshSkillPanel();
  void RefreshResourceBars();
  void RefreshSkillUpgradeButton();
  void EnsureSkillUpgradeButton();
  void OnClickSkillUpgradeButton();

  // ---- rules and texts
  // The first reason that refuses learning or upgrading the shown character's primary skill;
  // the cost is set as soon as a requirement is known.
  bool TryGetSkillUpgradeState(std::shared_ptr<SkillDefinitionSO>& skill, int32_t& costGold,
                               std::string& blockReason) const;
  std::string BuildSkillDescription() const;
  std::string CharacterDisplayName() const;
  static std::string GetClassDisplayName(int classId);
  // Max and current raised to 0; fill current / max in 0..1 (0 without a max); label
  // "current/max" of whole numbers, halves to even.
  static void SetResourceBar(const ResourceBarUI& bar, float current, float max);

 protected:
  void OnOpen(const PanelContext& context) override;
  void OnClose() override;

 private:
  // The page tab of the page on show looks selected.
  void MarkShownPage();
  void BindAwakeButtons();
  void BindStartButtons();
  void CollectAttributeRows();
  void ApplyContextList(const std::vector<std::shared_ptr<CharacterRuntime>>* list, int startIndex,
                        bool readOnly);
  void ApplyInventoryViewMode();
  const std::vector<std::shared_ptr<CharacterRuntime>>* BrowsableList() const;
  void SwitchCharacter(int step);
  void RefreshCharacterInfo();
  void RefreshPortrait();
  void PushNotification(const std::string& message) const;
  void SubscribeWallet();
  void UnsubscribeWallet();
  void HandleResourceChanged(ResourceType type, int64_t oldValue, int64_t newValue);

  std::vector<eng::Ref<AttributeItemUI>> attributeItemUIList_;
  eng::Ref<eng::Button> autoUpgradeButton_;
  eng::EventToken walletToken_;
  eng::Ref<ResourceService> subscribedWallet_;
};

}  // namespace game
