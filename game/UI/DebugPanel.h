#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace eng {
class Button;
class GameObject;
class InputField;
class RectTransform;
class TextLabel;
}  // namespace eng

namespace game {

class BattleManager;
class CharacterAttributePanel;
class CharacterBase;
class CharacterRuntime;
class CharacterStatTemplateSO;
class EnemyDatabase;
class ItemData;
class ItemDatabaseSO;
class NotificationPanel;
class InventoryManager;
class PlayerManager;
class UIKit;

// A developer panel for trying out characters, items and enemy squads: sets levels, puts items
// into the warehouse, prints a template's stats for every level and the squads each composition
// generates, and plays a unit's skill telegraph. Inert in the game: when its object wakes it
// hides its panel root (or its own object without one) and disables itself; only SetVisible
// shows it again. The wired buttons are bound to their handlers at wake; every handler checks
// its inputs and logs a warning instead of failing on a missing manager, input or template.
class DebugPanel : public eng::Component {
 public:
  // The panel as the game places it on `layer`, built with the kit: a card (the panel root) with
  // the level, item and character-id inputs, every button and the output area. Build inside
  // eng::Scene::Build so it wakes wired (and hidden).
  static DebugPanel& Build(UIKit& kit, eng::GameObject& layer);

  // ---- settings and references
  eng::Ref<CharacterBase> targetCharacter;
  eng::Vector3 autoPreviewSpawnPosition{0, 0, 0};
  // No preview unit is ever made; kept for the scene data.
  bool autoSpawnPreviewCharacter = true;
  eng::Ref<eng::GameObject> panelRoot;
  eng::Ref<eng::InputField> levelInput, addItemIdInput, characterIdInput;
  eng::Ref<eng::Button> applyLevelButton, levelUpButton, levelDownButton, addItemButton,
      addAllItemsToWarehouseButton, playSkillTelegraphButton, printCharacterStatsButton,
      printEnemySquadsButton;
  eng::Ref<eng::TextLabel> characterStatsTableText;
  int32_t addAllItemsExtraWarehousePages = 5;
  // Handed over where the panel is built.
  eng::Ref<BattleManager> battleManager;
  eng::Ref<EnemyDatabase> enemyDatabase;
  eng::Ref<PlayerManager> playerManager;
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<CharacterAttributePanel> characterPanel;  // the character screen it refreshes
  eng::Ref<NotificationPanel> notificationPanel;
  // The units a level is set on when no target is given (the root hands over the scene's).
  std::function<std::vector<CharacterBase*>()> unitsInScene;
  std::shared_ptr<ItemDatabaseSO> itemDatabase;
  std::vector<std::shared_ptr<CharacterStatTemplateSO>> sourceEnemySOList;
  int32_t debugEnemyCount = 3;
  bool uniqueRandomEnemy = true;
  int32_t fallbackTableMaxLevel = 20;
  std::string debugWeaponItemId = "Weap_001";
  eng::Ref<CharacterBase> autoCreatedTargetCharacter;
  std::string autoCreatedTargetTemplateId;

  // ---- handlers
  void TestInitPlayer();
  void EquipDebugWeapon(const std::shared_ptr<CharacterRuntime>& runtime);
  void TestInitEnemy();
  void OnClickApplyLevel();
  void OnClickLevelUp();
  void OnClickLevelDown();
  void OnClickAddItem();
  void OnClickAddAllItemsToWarehouse();
  void OnClickPrintCharacterStatsTable();
  void OnClickPrintEnemySquads();
  void OnClickPlaySkillTelegraph();
  // Builds the stats-table controls that are not wired, at fixed places under the panel root.
  void EnsureCharacterStatTableUI();

  bool IsVisible() const;
  void SetVisible(bool visible);

  // ---- the texts the handlers show
  std::string BuildCharacterStatsTable(
      const std::shared_ptr<const CharacterStatTemplateSO>& characterTemplate) const;
  std::string BuildEnemySquadsText() const;
  std::shared_ptr<const CharacterStatTemplateSO> FindCharacterTemplateById(
      std::string_view id) const;
  std::shared_ptr<ItemData> FindItemById(std::string_view itemId) const;
  // A whole number when the value is one (within float tolerance), else up to two decimals.
  static std::string FormatNumber(float value);
  // The value times 100, up to two decimals, then "%".
  static std::string FormatPercent(float value);

  void Awake() override;
  void OnDestroy() override;

 private:
  CharacterBase* TryGetTarget() const;
  int32_t ResolveMaxLevel(const CharacterStatTemplateSO& characterTemplate) const;
  void RefreshInputFromTarget();
  void RefreshCharacterPanel();
  void SetCharacterStatsTableOutput(const std::string& content);
  void Bind();
  eng::GameObject& VisibleObject() const;
};

}  // namespace game
