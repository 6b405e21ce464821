#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/Common/CharacterClass.h"
#include "game/UI/SlideAnimatedPanel.h"

namespace eng {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Material;
class Scene;
class Sprite;
class TextLabel;
class Transform;
}  // namespace eng

namespace game {

class CharacterAttributePanel;
class EquipAffixRowUI;
class InventoryManager;
class NotificationPanel;
class PlayerManager;
class ResourceService;
class EquipItemRuntime;
class InventoryItemData;
class Item;
class ItemData;
class ItemGrid;
class UpgradeStoneData;

// The forge: one piece of equipment with its base bonuses, a row per affix and per free slot,
// and a stone slot into which stones are dragged. The forge button spends the first stone and
// gold to add one affix; each row's clear button removes its affix for gold. Gold is taken
// before the stone's dissolve plays, and the stone leaves the slot when the effect ends, or at
// once when the panel closes or goes away mid-effect, so a forge is never free and never takes
// a second stone. Whatever lies in the stone slot goes back to storage when the panel closes.
class EquipUpgradePanel : public SlideAnimatedPanel {
 public:
  using SlideAnimatedPanel::SlideAnimatedPanel;
  using RowTemplate = std::function<EquipAffixRowUI*(eng::Scene&, eng::Transform& parent)>;
  using IconResolver = std::function<std::shared_ptr<eng::Sprite>(const ItemData&)>;
  static constexpr const char* EmptyAffixText = "";

  // ---- services handed over by the root
  eng::Ref<ResourceService> resourceService;
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<PlayerManager> playerManager;
  eng::Ref<NotificationPanel> notificationPanel;
  // The character screen whose character's class the forge targets while it is shown.
  eng::Ref<CharacterAttributePanel> characterPanel;
  // Holds the storages stones are dragged from (the warehouse's, the character screen's, the
  // map's); the layout keeps clear of the one shown.
  eng::Ref<eng::GameObject> storageRoot;

  // ---- scene references and settings
  eng::Ref<eng::Image> equipIcon;
  eng::Vector2 equipIconMaxSize{128, 128};
  eng::Ref<eng::TextLabel> equipNameText, equipBasicText;
  std::string itemLocalizationTable = "Items";
  eng::Ref<eng::Transform> affixListRoot;
  RowTemplate affixRowTemplate;
  eng::Ref<ItemGrid> stoneItemGrid;
  eng::Ref<eng::TextLabel> stoneInfoText;
  eng::Ref<eng::CanvasGroup> stoneInfoCanvasGroup;
  eng::Ref<eng::Button> upgradeButton, closeButton;
  int32_t upgradeGoldCost = 100;
  int32_t clearAffixGoldCost = 50;
  float stoneConsumeDuration = 0.28f;
  eng::AnimationCurve stoneConsumeScaleCurve = eng::AnimationCurve::EaseInOut(0, 1, 1, 0.8f);
  eng::AnimationCurve stoneConsumeAlphaCurve = eng::AnimationCurve::EaseInOut(0, 1, 1, 0);
  std::shared_ptr<eng::Material> stoneDissolveMaterialTemplate;
  std::string stoneDissolveAmountProperty = "_DissolveAmount";
  float stoneInfoRevealDuration = 0.22f;
  IconResolver iconResolver;
  // The scene's layout, run as the panel opens and when the screen changes size while it shows:
  // it may move the panel's parts clear of the screen below, whose storage the stones are
  // dragged from.
  std::function<void(EquipUpgradePanel&)> layOut;

  const std::shared_ptr<EquipItemRuntime>& EquipRuntime() const { return equipRuntime_; }
  const std::vector<eng::Ref<EquipAffixRowUI>>& Rows() const { return rows_; }
  bool IsForging() const { return forging_; }

  void Awake() override;
  void OnDestroy() override;
  void OnDisable() override;
  void Update() override;

  // The forge button's action and a row's clear action.
  void OnClickUpgrade();
  void ClearAffix(const std::string& affixId);

 protected:
  void OnOpen(const PanelContext& context) override;
  void OnClose() override;

 private:
  struct EffectImage {
    eng::Ref<eng::Image> image;
    std::shared_ptr<eng::Material> savedMaterial;
    std::shared_ptr<eng::Material> dissolve;
  };

  void RefreshEquipBlock();
  void RefreshAffixList(const std::string& revealId);
  void RefreshStoneLine();
  eng::Routine RevealStoneLine(std::string text);
  eng::Routine Forge();
  // Steps after the effect: the chosen stone leaves the slot, the list shows the new affix.
  void FinishForge();
  void BeginStoneEffect();
  void StepStoneEffect(float t);
  void EndStoneEffect();
  void SetButtonsInteractable(bool interactable);
  void LockStoneSlot(bool locked);
  void ReturnStones();
  void ReapplyToWearer();
  std::shared_ptr<InventoryItemData> FirstStoneEntry() const;
  void Message(const std::string& message) const;
  CharacterClass TargetClass() const;
  bool CanAffordGold(int64_t cost) const;
  bool SpendGold(int64_t cost, std::string_view reason) const;

  std::shared_ptr<EquipItemRuntime> equipRuntime_;
  std::vector<eng::Ref<EquipAffixRowUI>> rows_;
  eng::RoutineHandle stoneInfoRoutine_;
  eng::RoutineHandle forgeRoutine_;
  std::string pendingRevealAffixId_;
  std::vector<std::pair<eng::Ref<eng::Button>, eng::EventToken>> tokens_;

  // The running forge: the stone entry it spends, the affix it added, the effect's state.
  bool forging_ = false;
  bool forgePaid_ = false;
  std::shared_ptr<InventoryItemData> forgeStone_;
  std::string forgeRevealId_;
  eng::Ref<Item> effectView_;
  eng::Vector3 effectScale_{1, 1, 1};
  std::vector<EffectImage> effectImages_;
  // The stone the line was last written for, so that the line follows the slot.
  std::weak_ptr<InventoryItemData> lineStone_;
  bool lineWritten_ = false;
  // The screen size the layout was last run for.
  eng::Vector2 laidOutFor_{};
  bool layOutPending_ = false;
};

}  // namespace game
