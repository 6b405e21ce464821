/*
 * Builds and drives an in-game debug panel whose buttons change levels, put items in the warehouse
 * and print character or enemy squad tables. Build lays out the widgets and stores them in the
 * panel's references, while Bind connects those references to the click handlers. Level and
 * telegraph clicks go through TryGetTarget to choose one unit, except the level-up button, which
 * changes the whole roster. Handlers that alter a level then refresh the input box and the
 * character screen, so both show the new state. Printed text goes to one shared output label and
 * to the log.
 */
#include "game/UI/DebugPanel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Characters/ExperienceCurveSO.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/Inventory/InventoryDebugFill.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Inventory/ItemDatabaseSO.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/NotificationPanel.h"
#include "game/UI/UIKit.h"

namespace game {
namespace {

constexpr const char* kLog = "[DebugPanel] ";

// Whole-text integer parse ("12", "-3"); surrounding white space allowed.
bool TryParseInt(std::string_view text, int32_t& value) {
  const std::string trimmed = eng::Text::Trim(text);
  if (trimmed.empty()) return false;
  const char* begin = trimmed.data();
  // from_chars accepts a minus sign but no plus, so a leading '+' is stepped over here; "+12"
  // parses as 12.
  if (*begin == '+') ++begin;
  const char* end = trimmed.data() + trimmed.size();
  const auto [stop, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && stop == end;
}

// The panel's own controls, when none are wired: plain widgets at fixed top-left places.
eng::RectTransform& PlaceAt(eng::GameObject& object, eng::Vector2 position, eng::Vector2 size) {
  auto& rect = *object.GetTransformAs<eng::RectTransform>();
  rect.SetAnchors({0, 1}, {0, 1});
  rect.SetPivot({0, 1});
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta(size);
  return rect;
}

// The label stretches with its parent and keeps a margin of x on the left and right and y at the
// top and bottom; with x 10 and y 6, a 220 by 32 field leaves 200 by 20 for text.
eng::TextLabel& InsetLabel(eng::GameObject& parent, const char* name, float x, float y,
                           float fontSize, eng::TextAnchor anchor, eng::Color color,
                           std::string text) {
  eng::GameObject& object = parent.GetScene().CreateUIObject(name, parent);
  auto& rect = *object.GetTransformAs<eng::RectTransform>();
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetOffsetMin({x, y});
  rect.SetOffsetMax({-x, -y});
  auto& label = object.AddComponent<eng::TextLabel>();
  label.SetFontSize(fontSize);
  label.SetAlignment(anchor);
  label.SetColor(color);
  // Rich text is off so that markup characters in typed or printed text appear literally instead
  // of being interpreted.
  label.SetRichText(false);
  label.SetText(std::move(text));
  return label;
}

// Both labels must exist before the InputField is added, because the field is handed pointers to
// them: one shows the typed text, the other the hint.
eng::InputField& CreateInputField(eng::GameObject& parent, const char* name, eng::Vector2 position,
                                  eng::Vector2 size, const std::string& placeholder) {
  eng::GameObject& object = parent.GetScene().CreateUIObject(name, parent);
  PlaceAt(object, position, size);
  object.AddComponent<eng::Image>().SetColor({1, 1, 1, 0.95f});
  auto& hint = InsetLabel(object, "Placeholder", 10, 6, 14, eng::TextAnchor::MiddleLeft,
                          {0.4f, 0.4f, 0.4f, 0.75f}, placeholder);
  auto& text =
      InsetLabel(object, "Text", 10, 6, 14, eng::TextAnchor::MiddleLeft, eng::Color::Black(), "");
  auto& field = object.AddComponent<eng::InputField>();
  field.SetTextComponent(&text);
  field.SetPlaceholder(&hint);
  return field;
}

eng::Button& CreateButton(eng::GameObject& parent, const char* name, eng::Vector2 position,
                          eng::Vector2 size, const std::string& label) {
  eng::GameObject& object = parent.GetScene().CreateUIObject(name, parent);
  PlaceAt(object, position, size);
  object.AddComponent<eng::Image>().SetColor({0.22f, 0.58f, 0.92f, 0.95f});
  InsetLabel(object, "Text", 0, 0, 14, eng::TextAnchor::MiddleCenter, eng::Color::White(), label);
  return object.AddComponent<eng::Button>();
}

// Returns the inner label rather than the background object, since callers only replace its text.
// Overflow is allowed both ways, so long table rows stay on one line and tall tables run past the
// box instead of being wrapped or cut.
eng::TextLabel& CreateOutputText(eng::GameObject& parent, const char* name, eng::Vector2 position,
                                 eng::Vector2 size, const std::string& hint) {
  eng::GameObject& object = parent.GetScene().CreateUIObject(name, parent);
  PlaceAt(object, position, size);
  object.AddComponent<eng::Image>().SetColor({0, 0, 0, 0.55f});
  auto& text =
      InsetLabel(object, "Text", 10, 10, 13, eng::TextAnchor::UpperLeft, eng::Color::White(), hint);
  text.SetHorizontalOverflow(eng::HorizontalWrapMode::Overflow);
  text.SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
  return text;
}

}  // namespace

// The component sits on a full-size holder while panelRoot points at the card inside it. Showing
// and hiding therefore switches the card and leaves the holder active.
DebugPanel& DebugPanel::Build(UIKit& kit, eng::GameObject& layer) {
  const UITheme& t = kit.Theme();
  const float pad = t.padding;
  const float touch = t.minTouchTarget;
  // 1000 is the card's width, so inner is what remains between the left and right padding. It must
  // change together with the card size passed to PlaceTopLeft below, as must the 1580 used for the
  // output height.
  const float inner = 1000 - 2 * pad;
  eng::GameObject& holder = layer.GetScene().CreateUIObject("DebugPanel", layer);
  UIKit::Stretch(holder);
  eng::Image& card = kit.Panel(holder, "Root");
  UIKit::PlaceTopLeft(card.GetGameObject(), {40, 160}, {1000, 1580});
  eng::GameObject& c = card.GetGameObject();
  eng::TextLabel& title = kit.Label(c, "Title", "调试面板", UITheme::TextRole::Title);
  UIKit::PlaceTopLeft(title.GetGameObject(), {pad, pad}, {inner / 2, touch});
  eng::TextLabel& hint = kit.Label(c, "Hint", "F9 显示或隐藏", UITheme::TextRole::Small);
  hint.SetColor(t.palette.mutedText);
  hint.SetAlignment(eng::TextAnchor::MiddleRight);
  UIKit::PlaceTopLeft(hint.GetGameObject(), {pad + inner / 2, pad}, {inner / 2, touch});

  auto& panel = holder.AddComponent<DebugPanel>();
  panel.panelRoot = &c;
  // Running top edge of the next row, measured downwards from the card's top. Each call of row
  // places its widgets at y and then advances it, so the order of the calls is the order on
  // screen.
  float y = pad + touch + t.spacing;
  // One row: an input of the given width, then buttons sharing the rest.
  const auto row = [&](float inputWidth, const char* inputName, const char* placeholder,
                       std::initializer_list<std::pair<const char*, const char*>> buttons,
                       std::vector<eng::Button*>& made) -> eng::InputField* {
    float x = pad;
    eng::InputField* field = nullptr;
    if (inputName) {
      field = &kit.TextField(c, inputName, placeholder, 24);
      UIKit::PlaceTopLeft(field->GetGameObject(), {x, y}, {inputWidth, touch});
      x += inputWidth + t.spacing;
    }
    const auto n = static_cast<float>(buttons.size());
    // With an input, the buttons split what is left of the line after subtracting the gaps between
    // them. If pad were 20 and spacing 10, the level row would start its buttons at x = 270 and
    // give each (20 + 960 - 270 - 20) / 3 = 230. Without an input, inputWidth is the width of each
    // button.
    const float width = inputName ? (pad + inner - x - (n - 1) * t.spacing) / n : inputWidth;
    for (const auto& [name, label] : buttons) {
      eng::Button& b = kit.Button(c, name, label, UIKit::ButtonStyle::Secondary);
      UIKit::PlaceTopLeft(b.GetGameObject(), {x, y}, {width, touch});
      x += width + t.spacing;
      made.push_back(&b);
    }
    y += touch + t.spacing;
    return field;
  };
  // Collects the buttons of the four rows in creation order, 3 + 2 + 2 + 1, and the indices 0 to 7
  // below rely on that order. Inserting a button in an earlier row shifts the indices of those
  // after it.
  std::vector<eng::Button*> b;
  panel.levelInput = row(240, "LevelInput", "等级",
                         {{"ApplyLevelButton", "设置等级"},
                          {"LevelUpButton", "全员升级"},
                          {"LevelDownButton", "降一级"}},
                         b);
  panel.addItemIdInput = row(400, "AddItemIdInput", "物品ID",
                             {{"AddItemButton", "添加物品"}, {"AddAllItemsButton", "全部入仓"}}, b);
  panel.characterIdInput =
      row(400, "CharacterIdInput", "角色ID",
          {{"PrintCharacterStatsButton", "打印属性表"}, {"PrintEnemySquadsButton", "打印敌队"}}, b);
  row(400, nullptr, nullptr, {{"PlaySkillTelegraphButton", "预览起手特效"}}, b);
  panel.applyLevelButton = b[0];
  panel.levelUpButton = b[1];
  panel.levelDownButton = b[2];
  panel.addItemButton = b[3];
  panel.addAllItemsToWarehouseButton = b[4];
  panel.printCharacterStatsButton = b[5];
  panel.printEnemySquadsButton = b[6];
  panel.playSkillTelegraphButton = b[7];

  eng::Image& well = kit.Panel(c, "Output", UIKit::PanelStyle::Slot);
  // y now lies below the last row, so the output box takes the rest of the card down to the bottom
  // padding.
  UIKit::PlaceTopLeft(well.GetGameObject(), {pad, y}, {inner, 1580 - pad - y});
  eng::TextLabel& output = kit.Label(well.GetGameObject(), "Text", "输入角色ID后点击“打印属性表”。",
                                     UITheme::TextRole::Small);
  UIKit::Stretch(output.GetGameObject(), pad / 2);
  // Small enough for a level row of the stats table to fit on one line.
  output.SetFontSize(26);
  output.SetAlignment(eng::TextAnchor::UpperLeft);
  output.SetRichText(false);
  panel.characterStatsTableText = &output;
  return panel;
}

// The panel starts hidden and with its component disabled. SetVisible later changes only the
// active flag of the visible object and does not enable the component again.
void DebugPanel::Awake() {
  Bind();
  VisibleObject().SetActive(false);
  SetEnabled(false);
}

// Drops the click listeners from the same eight buttons that Bind connects; a button added to one
// list belongs in the other too. References that yield no button are skipped.
void DebugPanel::OnDestroy() {
  for (auto* ref : {&applyLevelButton, &levelUpButton, &levelDownButton, &addItemButton,
                    &addAllItemsToWarehouseButton, &playSkillTelegraphButton,
                    &printCharacterStatsButton, &printEnemySquadsButton})
    if (eng::Button* button = ref->Get()) button->RemoveAllClickListeners();
}

// Can be called repeatedly: existing listeners are removed before the new one is added, so a click
// runs its handler once even after EnsureCharacterStatTableUI binds again. This also removes
// listeners that other code put on these buttons. Unset buttons are skipped.
void DebugPanel::Bind() {
  eng::Ref<DebugPanel> self(this);
  const auto bind = [&](eng::Ref<eng::Button>& button, void (DebugPanel::*handler)()) {
    eng::Button* b = button.Get();
    if (!b) return;
    b->RemoveAllClickListeners();
    // The listener holds a Ref instead of a raw this, and looks the panel up at click time, so a
    // click does nothing once the Ref no longer yields a panel.
    b->AddClickListener([self, handler] {
      if (DebugPanel* panel = self.Get()) (panel->*handler)();
    });
  };
  bind(applyLevelButton, &DebugPanel::OnClickApplyLevel);
  bind(levelUpButton, &DebugPanel::OnClickLevelUp);
  bind(levelDownButton, &DebugPanel::OnClickLevelDown);
  bind(addItemButton, &DebugPanel::OnClickAddItem);
  bind(addAllItemsToWarehouseButton, &DebugPanel::OnClickAddAllItemsToWarehouse);
  bind(playSkillTelegraphButton, &DebugPanel::OnClickPlaySkillTelegraph);
  bind(printCharacterStatsButton, &DebugPanel::OnClickPrintCharacterStatsTable);
  bind(printEnemySquadsButton, &DebugPanel::OnClickPrintEnemySquads);
}

// The one place that decides what showing and hiding acts on: the wired root if there is one,
// otherwise the panel's own object. Controls built later by EnsureCharacterStatTableUI are
// parented here too, so they appear and disappear with it.
eng::GameObject& DebugPanel::VisibleObject() const {
  if (eng::GameObject* root = panelRoot.Get()) return *root;
  return GetGameObject();
}

bool DebugPanel::IsVisible() const { return VisibleObject().ActiveSelf(); }

void DebugPanel::SetVisible(bool visible) { VisibleObject().SetActive(visible); }

// ---- roster and enemies

void DebugPanel::TestInitPlayer() {
  PlayerManager* roster = playerManager.Get();
  if (!roster) return;
  roster->playerCharacterList.clear();
  for (const auto& characterTemplate : roster->SourcePlayerSOList) {
    if (!characterTemplate) continue;
    auto runtime =
        std::make_shared<CharacterRuntime>(characterTemplate, characterTemplate->CharacterID, 1,
                                           390, 200, std::vector<TeamSkill>{}, 0);
    EquipDebugWeapon(runtime);
    roster->playerCharacterList.push_back(std::move(runtime));
  }
  // Runs after the loop because the active party is to be set up from the newly filled list, not
  // from the cleared one.
  roster->EnsureActivePartyInitialized();
}

// The cast gives null both when the configured id is not found and when the item found is not
// equipment; in either case the character stays without the debug weapon. Each character gets its
// own EquipItemRuntime over the shared equipment data.
void DebugPanel::EquipDebugWeapon(const std::shared_ptr<CharacterRuntime>& runtime) {
  if (!runtime) return;
  auto equipment = std::dynamic_pointer_cast<EquipmentData>(FindItemById(debugWeaponItemId));
  if (!equipment) return;
  runtime->AddEquipment(std::make_shared<EquipItemRuntime>(equipment, 1));
}

// Enemy templates configured on the panel take precedence over the random draw from the database.
// The choice depends on the list having entries, so a list holding only nulls yields no enemies
// and does not fall back to the database. With neither source, the battle is given an empty list.
void DebugPanel::TestInitEnemy() {
  BattleManager* battle = battleManager.Get();
  if (!battle) return;
  EnemyDatabase* enemies = enemyDatabase.Get();
  std::vector<std::shared_ptr<CharacterRuntime>> list;
  if (!sourceEnemySOList.empty()) {
    for (const auto& characterTemplate : sourceEnemySOList)
      if (characterTemplate)
        list.push_back(std::make_shared<CharacterRuntime>(characterTemplate,
                                                          characterTemplate->CharacterID, 1, 100,
                                                          200, std::vector<TeamSkill>{}, 0));
  } else if (enemies) {
    // The count is raised to at least 1, so a setting of 0 or below still requests one enemy.
    list = enemies->CreateRandomRuntimes(std::max(1, debugEnemyCount), uniqueRandomEnemy, 1);
  }
  battle->SetEnemyCharacterList(list);
}

// ---- levels

CharacterBase* DebugPanel::TryGetTarget() const {
  CharacterBase* target = targetCharacter.Get();
  // A target equal to the auto-created one does not count as a deliberate choice and is passed
  // over in favour of units in the scene.
  if (target && target != autoCreatedTargetCharacter.Get()) return target;
  const std::vector<CharacterBase*> units =
      unitsInScene ? unitsInScene() : std::vector<CharacterBase*>{};
  if (const CharacterAttributePanel* screen = characterPanel.Get(); screen && screen->character)
    for (CharacterBase* unit : units)
      if (unit->Runtime() == screen->character) return unit;
  if (!units.empty()) return units.front();
  return nullptr;  // no preview unit is made in this build
}

// Writes the level as the target reports it, so after a change the box shows what the target
// actually took on, not what was typed.
void DebugPanel::RefreshInputFromTarget() {
  CharacterBase* target = TryGetTarget();
  eng::InputField* input = levelInput.Get();
  if (target && input) input->SetText(eng::Text::ToText(target->level()));
}

// Called after the level has changed, because the screen reads the shown character's current
// values. NotifyWeaponChanged comes last and is how the attribute rows hear of the change. Nothing
// happens while the screen has no character.
void DebugPanel::RefreshCharacterPanel() {
  CharacterAttributePanel* screen = characterPanel.Get();
  if (!screen || !screen->character) return;
  screen->FlashAttributePanel();
  screen->FlashEquipPanel();
  screen->NotifyWeaponChanged();
}

void DebugPanel::OnClickApplyLevel() {
  CharacterBase* target = TryGetTarget();
  if (!target) return;
  // The current level is the fallback: when the box is missing or holds text such as "abc", a
  // level 5 target is simply set to 5 again.
  int32_t level = target->level();
  if (eng::InputField* input = levelInput.Get()) {
    int32_t typed = 0;
    if (TryParseInt(input->GetText(), typed)) level = typed;
  }
  target->DebugSetLevel(level);
  RefreshInputFromTarget();
  RefreshCharacterPanel();
}

// Unlike the other level buttons this one acts on the roster's runtimes and not on the unit from
// TryGetTarget. Null entries are skipped and left out of the logged count.
void DebugPanel::OnClickLevelUp() {
  PlayerManager* roster = playerManager.Get();
  if (!roster || roster->playerCharacterList.empty()) {
    eng::Log::Warning("[DebugPanel] Level up skipped: player character list is empty.");
    return;
  }
  int count = 0;
  for (const auto& runtime : roster->playerCharacterList) {
    if (!runtime) continue;
    runtime->ResetToLevel(runtime->Level() + 1);
    ++count;
  }
  if (NotificationPanel* toasts = notificationPanel.Get())
    toasts->ShowMessage("已为全部角色提升1级。");
  eng::Log::Info("[DebugPanel] Leveled up all player characters by 1. count=" +
                 eng::Text::ToText(count));
  RefreshInputFromTarget();
  RefreshCharacterPanel();
}

void DebugPanel::OnClickLevelDown() {
  CharacterBase* target = TryGetTarget();
  if (!target) return;
  // No lower bound is applied here: a level 1 target makes this pass 0 to DebugSetLevel, and the
  // refresh below shows the level that results.
  target->DebugSetLevel(target->level() - 1);
  RefreshInputFromTarget();
  RefreshCharacterPanel();
}

// ---- items

std::shared_ptr<ItemData> DebugPanel::FindItemById(std::string_view itemId) const {
  if (!itemDatabase || !itemDatabase->HasItems()) return nullptr;
  for (const auto& data : itemDatabase->Items())
    if (data && eng::Text::EqualsIgnoreCase(data->itemID, itemId)) return data;
  return nullptr;
}

// The id goes through lookup, runtime creation and storage in turn, and the first step that fails
// ends the click with its own warning. Surrounding spaces are trimmed for the lookup, while log
// lines repeat the text as typed.
void DebugPanel::OnClickAddItem() {
  const std::string typed = addItemIdInput ? addItemIdInput->GetText() : std::string();
  if (eng::Text::IsBlank(typed)) {
    eng::Log::Warning("[DebugPanel] Add item skipped: itemID is empty.");
    return;
  }
  const auto data = FindItemById(eng::Text::Trim(typed));
  if (!data) {
    eng::Log::Warning("[DebugPanel] Add item failed: item not found. itemID=" + typed);
    return;
  }
  InventoryManager* inventory = inventoryManager.Get();
  if (!inventory) {
    eng::Log::Warning("[DebugPanel] Add item failed: InventoryManager is missing.");
    return;
  }
  const auto runtime = inventory->CreateRuntimeForDrop(data);
  if (!runtime) {
    eng::Log::Warning("[DebugPanel] Add item failed: runtime creation returned null. itemID=" +
                      typed);
    return;
  }
  if (inventory->TryStoreInWarehouse(runtime))
    eng::Log::Info("[DebugPanel] Added item to warehouse: itemID=" + typed +
                   ", itemName=" + data->name);
  else
    eng::Log::Warning("[DebugPanel] Add item failed: warehouse is full or unavailable. itemID=" +
                      typed);
}

void DebugPanel::OnClickAddAllItemsToWarehouse() {
  InventoryManager* inventory = inventoryManager.Get();
  if (!inventory) {
    eng::Log::Warning("[DebugPanel] Add all items failed: InventoryManager is missing.");
    return;
  }
  int failed = 0;
  const int added = InventoryDebugFill::DebugAddAllItemsToWarehouse(
      *inventory, addAllItemsExtraWarehousePages, failed);
  // Built after the fill, so the page count includes what the fill changed. The extra page setting
  // is clamped to 0 for this line only; the fill receives the raw value, so a setting of -2 is
  // passed on as -2 but logged as 0.
  const std::string line =
      "[DebugPanel] Added all item definitions to warehouse. addedCount=" +
      eng::Text::ToText(added) + ", failedCount=" + eng::Text::ToText(failed) +
      ", extraPages=" + eng::Text::ToText(std::max(0, addAllItemsExtraWarehousePages)) +
      ", currentPageCount=" + eng::Text::ToText(inventory->IventoryCount);
  // One failed item is enough to turn the whole line into a warning; the on-screen message reports
  // both counts either way.
  if (failed == 0)
    eng::Log::Info(line);
  else
    eng::Log::Warning(line);
  if (NotificationPanel* toasts = notificationPanel.Get())
    toasts->ShowMessage("已生成" + eng::Text::ToText(added) + "个物品到仓库，失败" +
                        eng::Text::ToText(failed) + "个。");
}

// ---- printing

std::shared_ptr<const CharacterStatTemplateSO> DebugPanel::FindCharacterTemplateById(
    std::string_view id) const {
  if (eng::Text::IsBlank(id)) return nullptr;
  const std::string key = eng::Text::Trim(id);
  const auto matches = [&](const std::shared_ptr<CharacterStatTemplateSO>& t) {
    return t && eng::Text::EqualsIgnoreCase(t->CharacterID, key);
  };
  if (CharacterBase* target = TryGetTarget()) {
    if (const auto& own = target->CharacterTemplate();
        own && eng::Text::EqualsIgnoreCase(own->CharacterID, key))
      return own;
  }
  if (PlayerManager* roster = playerManager.Get())
    for (const auto& t : roster->SourcePlayerSOList)
      if (matches(t)) return t;
  for (const auto& t : sourceEnemySOList)
    if (matches(t)) return t;
  if (EnemyDatabase* enemies = enemyDatabase.Get()) return enemies->GetById(key);
  return nullptr;
}

// Uses the curve's maximum when it is positive, else the panel's fallback, and returns at least 1
// so the table has a row. A curve maximum of 0 with a fallback of 60 gives 60; with a fallback of
// 0 it gives 1.
int32_t DebugPanel::ResolveMaxLevel(const CharacterStatTemplateSO& characterTemplate) const {
  const auto curve = characterTemplate.ExperienceCurve.get();
  const int32_t level = curve && curve->MaxLevel > 0 ? curve->MaxLevel : fallbackTableMaxLevel;
  return std::max(1, level);
}

// Prints values that are whole within float error without decimals, and others with up to two.
// 12.345 differs from 12 by far more than the tolerance of about 0.000012, so it keeps its
// decimals.
std::string DebugPanel::FormatNumber(float value) {
  const float rounded = std::nearbyint(value);  // half to even
  // The tolerance grows with the value: at 1000000.5 it is about 1, so the half is dropped and
  // 1000000 is printed. The tiny floor keeps it above zero for a value of 0, where the strict
  // comparison 0 < 0 would otherwise fail.
  const float tolerance = std::max(0.000001f * std::max(std::fabs(rounded), std::fabs(value)),
                                   8 * std::numeric_limits<float>::denorm_min());
  // The finite and size checks keep the cast within the int64 range, since converting a NaN, an
  // infinity or a larger float is undefined behaviour. Such values go to the decimal formatter.
  if (std::isfinite(value) && std::fabs(rounded - value) < tolerance &&
      std::fabs(rounded) < 9.0e18f)
    return eng::Text::ToText(static_cast<int64_t>(rounded));
  return eng::Text::FormatUpTo(value, 2);
}

// Takes a ratio, not a percentage: 0.125 becomes 12.5%.
std::string DebugPanel::FormatPercent(float value) {
  return eng::Text::FormatUpTo(value * 100.0f, 2) + "%";
}

// Levels a temporary CharacterRuntime through the whole range and prints its stats, so the numbers
// come from the game's own level calculation and no live character is touched. Without a template
// the returned text is a message, not an empty string.
std::string DebugPanel::BuildCharacterStatsTable(
    const std::shared_ptr<const CharacterStatTemplateSO>& characterTemplate) const {
  if (!characterTemplate) return "角色模板为空。";
  const int32_t maxLevel = ResolveMaxLevel(*characterTemplate);
  // The runtime gets the id when the character name is blank; the heading below still prints the
  // name field as it is.
  const std::string name = eng::Text::IsBlank(characterTemplate->CharacterName)
                               ? characterTemplate->CharacterID
                               : characterTemplate->CharacterName;
  const auto runtime = std::make_shared<CharacterRuntime>(characterTemplate, name, 1, 0, 100,
                                                          characterTemplate->TeamSkills, 0);
  std::string out = eng::Text::Format("角色: {0} ({1})", characterTemplate->CharacterName,
                                      characterTemplate->CharacterID);
  out += "\n" + eng::Text::Format("等级范围: 1 - {0}", maxLevel);
  out +=
      "\nLv\tHP\tMP\tATK\tINT\tAtkInt\tAtkMul\tSPD\tCrit\tCritDmg\tLS\tMRes\tPRes\tDodge\tAR\tMR";
  for (int32_t level = 1; level <= maxLevel; ++level) {
    runtime->ResetToLevel(level);
    // Fetched after each reset, so the row reads the stats belonging to the level just set.
    const CharacterStats& s = *runtime->Stats();
    // The cells follow the heading above one for one, sixteen in both, and the tabs are all that
    // ties a value to its column. Adding or moving a stat means changing both places in the same
    // way.
    const std::string cells[] = {
        eng::Text::ToText(level),
        FormatNumber(s.MaxHealth.GetValue()),
        FormatNumber(s.MaxMana.GetValue()),
        FormatNumber(s.Attack.GetValue()),
        FormatNumber(s.Intelligence.GetValue()),
        FormatNumber(s.AttackSpeed.GetValue()),
        FormatNumber(s.AttackSpeedMultiplier.GetValue()),
        FormatNumber(s.Speed.GetValue()),
        FormatPercent(s.CriticalRate.GetValue()),
        FormatPercent(s.CriticalDamage.GetValue()),
        FormatPercent(s.LifeSteal.GetValue()),
        FormatNumber(s.MagicResist.GetValue()),
        FormatNumber(s.PhysicalResist.GetValue()),
        FormatPercent(s.DodgeRate.GetValue()),
        eng::Text::ToText(static_cast<int64_t>(std::nearbyint(s.AttackRange.GetValue()))),
        eng::Text::ToText(static_cast<int64_t>(std::nearbyint(s.MoveRange.GetValue()))),
    };
    out += "\n" + eng::Text::Join(cells, "\t");
  }
  return out;
}

void DebugPanel::OnClickPrintCharacterStatsTable() {
  const std::string typed = characterIdInput ? characterIdInput->GetText() : std::string();
  if (eng::Text::IsBlank(typed)) {
    SetCharacterStatsTableOutput("请输入角色ID。");
    eng::Log::Warning("[DebugPanel] Print character stats table skipped: characterID is empty.");
    return;
  }
  // Trimmed once here, so the not-found message shows the id without the spaces around it.
  const std::string id = eng::Text::Trim(typed);
  const auto characterTemplate = FindCharacterTemplateById(id);
  if (!characterTemplate) {
    const std::string message = "未找到角色模板: " + id;
    SetCharacterStatsTableOutput(message);
    eng::Log::Warning(kLog + message);
    return;
  }
  const std::string table = BuildCharacterStatsTable(characterTemplate);
  SetCharacterStatsTableOutput(table);
  eng::Log::Info(table);
}

// Generates a squad for each composition while printing, so the lines show the outcome of this
// call and not a stored squad. It returns an empty string without a database; the click handler
// tests for that case, and for an empty composition list, beforehand to show a proper message.
std::string DebugPanel::BuildEnemySquadsText() const {
  const EnemyDatabase* enemies = enemyDatabase.Get();
  std::string out;
  if (!enemies) return out;
  const auto& compositions = enemies->SquadCompositions();
  for (size_t i = 0; i < compositions.size(); ++i) {
    const EnemySquadComposition& composition = compositions[i];
    // The label is the id, then the name, then the zero-based position: a third composition with
    // both fields blank prints as squad_2. Fields of only white space count as blank.
    std::string name = !eng::Text::IsBlank(composition.compositionId) ? composition.compositionId
                                                                      : composition.compositionName;
    name = eng::Text::IsBlank(name) ? "squad_" + eng::Text::ToText(i) : eng::Text::Trim(name);
    EnemyTemplateList squad;
    std::string members;
    // A generation that reports failure and one that succeeds with no members get different texts,
    // so a broken composition can be told from an empty one.
    if (!enemies->TryGenerateSquadByComposition(&composition, squad, nullptr, true)) {
      members = "生成失败";
    } else if (squad.empty()) {
      members = "空队伍";
    } else {
      std::vector<std::string> ids;
      // Null members are printed as "null" instead of being skipped, which keeps the squad's size
      // and order visible.
      for (const auto& member : squad) ids.push_back(member ? member->CharacterID : "null");
      members = eng::Text::Join(ids, ", ");
    }
    if (!out.empty()) out += "\n";
    out += name + ": " + members;
  }
  return out;
}

void DebugPanel::OnClickPrintEnemySquads() {
  const EnemyDatabase* enemies = enemyDatabase.Get();
  if (!enemies) {
    SetCharacterStatsTableOutput("未找到 EnemyDatabase。");
    eng::Log::Warning("[DebugPanel] Print enemy squads failed: EnemyDatabase is missing.");
    return;
  }
  if (enemies->SquadCompositions().empty()) {
    SetCharacterStatsTableOutput("EnemyDatabase 未配置 squadCompositions。");
    eng::Log::Warning("[DebugPanel] Print enemy squads skipped: squadCompositions is empty.");
    return;
  }
  const std::string text = BuildEnemySquadsText();
  SetCharacterStatsTableOutput(text);
  eng::Log::Info(text);
}

void DebugPanel::OnClickPlaySkillTelegraph() {
  CharacterBase* target = TryGetTarget();
  if (!target) {
    eng::Log::Warning("[DebugPanel] Play skill telegraph skipped: target character not found.");
    return;
  }
  target->DebugPlaySkillTelegraph();
}

// Replaces the previous output, as stats tables, squad lists and error messages share this label.
// Without a label the text is dropped here and only the callers' log lines remain.
void DebugPanel::SetCharacterStatsTableOutput(const std::string& content) {
  if (eng::TextLabel* label = characterStatsTableText.Get()) label->SetText(content);
}

// Creates only those of the five printing and telegraph controls that are not wired, leaving wired
// ones in place. The level and item controls are not built here. Once the five exist, further
// calls return at the first check.
void DebugPanel::EnsureCharacterStatTableUI() {
  if (characterIdInput && printCharacterStatsButton && printEnemySquadsButton &&
      characterStatsTableText && playSkillTelegraphButton)
    return;
  eng::GameObject& parent = VisibleObject();
  // The new controls are positioned through rect transforms relative to this parent, so nothing is
  // built under an object that lacks one.
  if (!parent.GetTransformAs<eng::RectTransform>()) return;
  if (!characterIdInput)
    characterIdInput =
        &CreateInputField(parent, "CharacterIdInput_Auto", {260, -140}, {220, 32}, "输入角色ID");
  // The built print buttons call their handlers, as wired ones do.
  if (!printCharacterStatsButton)
    printCharacterStatsButton = &CreateButton(parent, "PrintCharacterStatsButton_Auto", {500, -140},
                                              {120, 32}, "打印属性表");
  if (!printEnemySquadsButton)
    printEnemySquadsButton =
        &CreateButton(parent, "PrintEnemySquadsButton_Auto", {500, -180}, {120, 32}, "打印敌队");
  if (!playSkillTelegraphButton)
    playSkillTelegraphButton = &CreateButton(parent, "PlaySkillTelegraphButton_Auto", {630, -140},
                                             {140, 32}, "预览起手特效");
  if (!characterStatsTableText)
    characterStatsTableText = &CreateOutputText(parent, "CharacterStatsTableText_Auto", {430, -350},
                                                {760, 380}, "输入角色ID后点击“打印属性表”。");
  // Needed after creation because new buttons have no listeners yet. It rebinds the existing
  // buttons as well, which does not double their handlers since Bind clears them first.
  Bind();
}

}  // namespace game
