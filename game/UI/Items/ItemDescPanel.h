#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Selectable.h"
#include "game/Items/ItemData.h"
#include "game/Items/ItemStatBonus.h"
#include "game/UI/UIPanel.h"

namespace eng {
class Button;
class Canvas;
class RectTransform;
class TextLabel;
class Transform;
}  // namespace eng

namespace game {

class CharacterAttributePanel;
class CollectionBuffService;
class InventoryManager;
class NotificationPanel;
class ObjPools;
class ResourceService;
class UIManager;
class CharacterTraitDefinitionSO;
class EquipItemRuntime;
class Item;
class ItemGrid;
class ItemRuntime;
class RarityConfig;

// The item detail card that opens beside a tapped item (or a black-market offer): name,
// description, price, rarity, type, the equipment's bonuses, affixes, free slots and traits, a
// consumable's effects, a weapon's mana cost and range, and up to four actions (upgrade, collect,
// sell, use) that the host allows. It is shown and hidden by activating its own object, not
// through the panel manager; it places itself on the side of the item with the most room and
// stays inside the canvas. A shown card hides when its host closes (the root tells it).
class ItemDescPanel : public UIPanel {
 public:
  using UIPanel::UIPanel;
  static constexpr std::string_view EmptyAffixText = "空";

  // ---- services handed over by the root
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<ResourceService> resourceService;
  eng::Ref<CollectionBuffService> collectionBuffService;
  eng::Ref<ObjPools> pools;
  eng::Ref<NotificationPanel> notificationPanel;

  // ---- scene references and settings
  eng::Ref<eng::TextLabel> ItemNameText, ItemDescText, ItemPriceText, ItemRarityText, ItemTypeText,
      ItemWeaponStatsText;
  float panelGap = 12.f;
  std::string itemLocalizationTable = "Items";
  std::string uiLocalizationTable = "MainUITable";
  std::shared_ptr<RarityConfig> rarityConfig;
  eng::Color affixTextColor{0.95f, 0.75f, 0.25f, 1};
  eng::Ref<eng::Button> upgradeButton, collectButton, sellButton, useButton, closeButton;
  eng::Ref<eng::TextLabel> collectButtonText, sellButtonText, useButtonText;
  std::string collectButtonLabel = "收藏";
  std::string collectedButtonLabel = "已收藏";
  std::string sellButtonLabel = "出售";
  std::string useButtonLabel = "使用";
  eng::Color collectButtonDisabledGray{0.82f, 0.82f, 0.82f, 1};
  eng::Ref<eng::RectTransform> panelRect;

  // Hides the card when it is shown for this host; the root calls it for every panel that starts
  // closing.
  void HideIfHostedBy(eng::Transform& host);

  void Awake() override;
  // A card shown before its first frame stays shown.
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  void Show(Item* item, const std::shared_ptr<ItemRuntime>& runtime, eng::RectTransform* itemRect,
            eng::Canvas* canvas, eng::Transform* host);
  void ShowReadOnly(const std::shared_ptr<ItemRuntime>& runtime, eng::RectTransform* itemRect,
                    eng::Canvas* canvas, eng::Transform* host);
  void Hide();
  bool IsShowing(const Item* item) const;

  Item* ShowingItem() const { return showingItem_.Get(); }
  eng::Transform* ShowingHost() const { return showingHost_.Get(); }
  bool IsReadOnlyPreview() const;

  // ---- texts (pure)
  std::string LocalizeOrFallback(std::string_view key, std::string_view fallback) const;
  // Base lines (AttackRange left out when asked), coloured affix lines and free-slot lines.
  std::string BuildEquipmentBonusDescription(const std::vector<ItemStatBonus>& baseBonuses,
                                             const EquipItemRuntime* affixSource, int emptySlots,
                                             bool leaveOutAttackRange) const;
  std::string BuildTraitDescription(
      const std::vector<std::shared_ptr<CharacterTraitDefinitionSO>>& baseTraits,
      const EquipItemRuntime* affixSource) const;
  std::string ColorHex() const;
  static std::string RarityName(Rarity rarity);
  static std::string TypeText(const ItemData& data);
  // "耗能{0}  距离{1}", or empty for anything but a weapon.
  static std::string WeaponLabel(const ItemData& data, const EquipItemRuntime* runtime);

  // Centre of the card of size cardSize beside itemBox, inside canvasRect (all in canvas space):
  // the side with room for the card and the gap, tried right, left, above, below; else the side
  // with the most room; then clamped.
  static eng::Vector2 PlaceBeside(eng::Rect itemBox, eng::Vector2 cardSize, eng::Rect canvasRect,
                                  float gap);

 private:
  void Toast(const std::string& message) const;
  void RefreshButtons();
  void RefreshCollectButton();
  void PlaceNearItem(eng::RectTransform& itemRect, eng::Canvas& canvas);
  CharacterAttributePanel* HostScreen() const;
  bool HostInPreview() const;
  ItemGrid* OwnerGrid() const;
  void OnUpgradeClick();
  void OnCollectClick();
  void OnSellClick();
  void OnUseClick();
  std::string DisplayName(const ItemData& data) const;

  bool active_ = false;  // shown and not hidden since

  eng::Ref<Item> showingItem_;
  std::shared_ptr<ItemRuntime> showingRuntime_;
  std::shared_ptr<EquipItemRuntime> showingEquipRuntime_;
  eng::Ref<eng::Transform> showingHost_;
  eng::ColorBlock collectButtonDefaultColors_;
  bool hasCollectButtonDefaultColors_ = false;
  eng::Color itemRarityDefaultColor_{1, 1, 1, 1};
  std::vector<std::pair<eng::Ref<eng::Button>, eng::EventToken>> tokens_;
};

}  // namespace game
