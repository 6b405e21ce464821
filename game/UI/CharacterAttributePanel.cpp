/*
 * Shows one character at a time, with its info, bars, worn items and skill text, and lets the
 * player browse characters, upgrade the skill and move equipment. OnOpen reads the context to
 * choose the browse list, the read-only mode and the character, then OnChangePlay stores that
 * character and refreshes the texts and bars. The equip slots are filled separately by
 * FlashEquipPanel, which reads the stored character and so must run after it is set. While the
 * panel is open, a wallet subscription keeps the gold text and the upgrade button current. Upgrade
 * and equip rules are asked of PrimarySkillUpgrade and QuickEquip, and their refusals are turned
 * into messages here.
 */
#include "game/UI/CharacterAttributePanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/render/IconCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/PlayerManager.h"
#include "game/Characters/PrimarySkillUpgrade.h"
#include "game/Characters/SkillDefinitionSO.h"
#include "game/Common/CharacterClass.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/Inventory/InventoryGridData.h"
#include "game/Inventory/InventoryItemData.h"
#include "game/Inventory/QuickEquip.h"
#include "game/Skills/SkillDescriptionFormatter.h"
#include "game/SysResources/CompactNumber.h"
#include "game/SysResources/ResourceService.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"
#include "game/UI/AttributeItemUI.h"
#include "game/UI/ButtonLook.h"
#include "game/UI/CharacterAttributePanelContext.h"
#include "game/UI/Items/EquipSlot.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Items/Item.h"
#include "game/UI/Items/QuickMoveItemGrid.h"
#include "game/UI/NotificationPanel.h"
#include "game/UI/UIKit.h"

namespace game {

namespace {

using CharacterList = std::vector<std::shared_ptr<CharacterRuntime>>;

// A label that is not wired is skipped, so callers can refresh a partly built screen without
// checks of their own.
void SetLabel(const eng::Ref<eng::TextLabel>& label, const std::string& text) {
  if (eng::TextLabel* l = label.Get()) l->SetText(text);
}

// Rounds to the nearest whole number, with halves going to the even neighbour in the default
// rounding mode: 2.5 gives "2" and 3.5 gives "4".
std::string WholeNumber(float value) {
  const double whole = std::nearbyint(static_cast<double>(value));
  // Written as a negated comparison so that NaN fails it too. The limit lies below the largest
  // long long (about 9.22e18), which keeps the cast below defined.
  if (!(std::fabs(whole) < 9.0e18)) return "0";
  return std::to_string(static_cast<long long>(whole));
}

// What the screen says when the model refuses an upgrade; empty when it allows it.
std::string UpgradeBlockText(const PrimarySkillUpgrade::Result& result) {
  using Block = PrimarySkillUpgrade::Block;
  switch (result.block) {
    case Block::None:
      return {};
    case Block::NoCharacter:
      return "未选择角色。";
    case Block::NotUpgradable:
      return "该角色技能不可升级。";
    case Block::NoSkill:
      return "未配置技能。";
    case Block::LevelTooLow:
      return eng::Text::Format("角色等级不足：需要{0}级。", result.requiredLevel);
    case Block::NoCost:
      return "未配置升级费用。";
    case Block::MaxLevel:
      return "技能已满级。";
    case Block::NoWallet:
      return "升级失败：资源服务不存在。";
    case Block::NotEnoughGold:
      return "金钱不足。";
    case Block::SpendFailed:
      return "升级失败：扣除金钱失败。";
    case Block::LevelRefused:
      return "升级失败：技能等级无效。";
  }
  return {};
}

std::string TrimEnd(std::string text) {
  // For "ab \n" the last kept index is 1, so erasing starts at 2. Text made up of blanks alone
  // finds no index and is erased from 0.
  const size_t end = text.find_last_not_of(" \t\r\n");
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

}  // namespace

// ---- lifecycle ---------------------------------------------------------------------------

void CharacterAttributePanel::Awake() {
  RegisterSelf();
  // A controller wired from outside is kept; the search among the children is a fallback.
  if (!inventoryViewController) {
    inventoryViewController = GetGameObject().GetComponentInChildren<InventoryViewController>(true);
  }
  BindAwakeButtons();
  ShowAttributePanel();
}

void CharacterAttributePanel::Start() {
  SlideAnimatedPanel::Start();
  BindStartButtons();
  CollectAttributeRows();
}

void CharacterAttributePanel::OnDestroy() {
  UnsubscribeWallet();
  // The listeners capture this, so they are removed before the panel goes away; a button that
  // outlives it would otherwise call into a destroyed object.
  for (const eng::Ref<eng::Button>* ref : {&closeButton, &skillButton, &attributeButton,
                                           &skillUpgradeButton, &previousButton, &nextButton}) {
    if (eng::Button* b = ref->Get()) b->RemoveAllClickListeners();
  }
  UnregisterSelf();
  SlideAnimatedPanel::OnDestroy();
}

void CharacterAttributePanel::BindAwakeButtons() {
  const auto bind = [this](const eng::Ref<eng::Button>& button,
                           void (CharacterAttributePanel::*handler)()) {
    if (eng::Button* b = button.Get()) {
      // Clearing first means a repeated bind still leaves one handler per button. It also drops
      // listeners that were added elsewhere.
      b->RemoveAllClickListeners();
      b->AddClickListener([this, handler] { (this->*handler)(); });
    }
  };
  bind(closeButton, &CharacterAttributePanel::Close);
  bind(skillButton, &CharacterAttributePanel::ShowSkillPanel);
  bind(attributeButton, &CharacterAttributePanel::ShowAttributePanel);
  // Has to come before the bind below, which skips a button that does not exist yet.
  EnsureSkillUpgradeButton();
  bind(skillUpgradeButton, &CharacterAttributePanel::OnClickSkillUpgradeButton);
}

void CharacterAttributePanel::BindStartButtons() {
  if (eng::Button* b = previousButton.Get()) {
    b->RemoveAllClickListeners();
    b->AddClickListener([this] { OnClickPreviousButton(); });
  }
  if (eng::Button* b = nextButton.Get()) {
    b->RemoveAllClickListeners();
    b->AddClickListener([this] { OnClickNextButton(); });
  }
}

void CharacterAttributePanel::CollectAttributeRows() {
  // Emptied first so that collecting again does not list rows twice. The loop looks at direct
  // children and keeps their order.
  attributeItemUIList_.clear();
  eng::GameObject* parent = attributeItemsOBJ.Get();
  if (parent == nullptr) return;
  for (eng::Transform* child : parent->GetTransform().Children()) {
    if (auto* row = child->GetGameObject().GetComponent<AttributeItemUI>()) {
      attributeItemUIList_.emplace_back(row);
    }
  }
}

// ---- opening -----------------------------------------------------------------------------

void CharacterAttributePanel::OnOpen(const PanelContext& context) {
  SlideAnimatedPanel::OnOpen(context);
  // Subscribed before the context is looked at, because two of the paths below return early.
  SubscribeWallet();
  if (const auto* given = std::any_cast<CharacterAttributePanelContext>(&context)) {
    // A context without a list passes null, which makes the roster the browse list.
    ApplyContextList(given->characters ? &*given->characters : nullptr, given->startIndex,
                     given->readOnly);
    FlashEquipPanel();
    ShowAttributePanel();
    return;
  }
  // A single runtime is shown as it is, and browsing from it then steps through the roster.
  if (const auto* runtime = std::any_cast<std::shared_ptr<CharacterRuntime>>(&context)) {
    useCustomBrowseCharacters = false;
    readOnlyMode = false;
    ApplyInventoryViewMode();
    OnChangePlay(*runtime);
    FlashEquipPanel();
    ShowAttributePanel();
    return;
  }
  readOnlyMode = false;
  ApplyInventoryViewMode();
  // A load replaces the roster's runtimes: a kept character no longer owned would take what is
  // equipped on it out of the player's books. Show the owned one of the same id instead.
  if (character && playerManager) {
    const auto& owned = playerManager->playerCharacterList;
    if (std::find(owned.begin(), owned.end(), character) == owned.end()) {
      useCustomBrowseCharacters = false;
      // Stays null when no owned character has the same id. OnChangePlay then clears the
      // character, and the next block falls back to the first of the list.
      std::shared_ptr<CharacterRuntime> same;
      for (const auto& c : owned)
        if (c && c->CharacterId() == character->CharacterId()) same = c;
      OnChangePlay(same);
      FlashEquipPanel();
    }
  }
  // The first opening without a context would show no one: show the first of the list.
  if (!character) {
    const CharacterList* list = BrowsableList();
    if (list != nullptr && !list->empty()) {
      OnChangePlay(list->front());
      FlashEquipPanel();
    }
  }
  ShowAttributePanel();
}

void CharacterAttributePanel::OnClose() {
  UnsubscribeWallet();
  SlideAnimatedPanel::OnClose();
}

void CharacterAttributePanel::ApplyContextList(const CharacterList* list, int startIndex,
                                               bool readOnly) {
  // A null list selects the roster, while an empty list is still a custom one and shows no
  // character. The list is copied, so later changes to the caller's list do not reach the panel.
  useCustomBrowseCharacters = list != nullptr;
  browseCharacters = list ? *list : CharacterList{};
  readOnlyMode = readOnly;
  ApplyInventoryViewMode();
  const CharacterList* browsable = BrowsableList();
  // An empty list must leave here: last would be -1 below, and std::clamp is undefined when its
  // lower bound exceeds the upper.
  if (browsable == nullptr || browsable->empty()) {
    OnChangePlay(nullptr);
    return;
  }
  const int last = static_cast<int>(browsable->size()) - 1;
  // An index out of range goes to the nearest end: with three characters, 7 shows index 2 and -4
  // shows index 0.
  OnChangePlay((*browsable)[static_cast<size_t>(std::clamp(startIndex, 0, last))]);
}

void CharacterAttributePanel::ApplyInventoryViewMode() {
  if (InventoryViewController* view = inventoryViewController.Get()) {
    // Both settings follow readOnlyMode, so this has to be called after each change of that flag.
    view->SetBagOnlyMode(readOnlyMode);
    view->SetBagTotalValueVisible(readOnlyMode);
  }
}

// The pointer leads to a live list, either the member copy or the roster's own. Use it at once and
// do not keep it across changes to either. Null means that neither a custom list nor a roster is
// available.
const CharacterList* CharacterAttributePanel::BrowsableList() const {
  if (useCustomBrowseCharacters) return &browseCharacters;
  if (PlayerManager* roster = playerManager.Get()) return &roster->playerCharacterList;
  return nullptr;
}

void CharacterAttributePanel::SwitchCharacter(int step) {
  const CharacterList* list = BrowsableList();
  if (list == nullptr || list->empty()) return;
  const int count = static_cast<int>(list->size());
  int index = 0;
  if (character) {
    const auto found = std::find(list->begin(), list->end(), character);
    // Adding count keeps the sum from going negative when stepping back from the front: with three
    // characters, index 0 and step -1 give (0 - 1 + 3) % 3 = 2. This holds for steps down to
    // -count. A character that is not in the list leads to index 0, whatever the step.
    index =
        found == list->end() ? 0 : (static_cast<int>(found - list->begin()) + step + count) % count;
  } else {
    // With no character shown, the step itself is the index, wrapped for any size or sign: with
    // three characters, 1 gives 1 and -4 gives (-1 + 3) % 3 = 2.
    index = ((step % count) + count) % count;
  }
  // Assigned before FlashEquipPanel, which fills the slots from this member. OnChangePlay then
  // stores the same pointer again and does the remaining refreshes.
  character = (*list)[static_cast<size_t>(index)];
  FlashEquipPanel();
  OnChangePlay(character);
}

// ---- showing -----------------------------------------------------------------------------

void CharacterAttributePanel::OnChangePlay(std::shared_ptr<CharacterRuntime> shown) {
  // The parameter is a copy, so a caller may pass the member itself. Null is allowed and blanks
  // the texts, portrait and bars. The equip slots are not touched here; callers follow or precede
  // this with FlashEquipPanel.
  character = std::move(shown);
  FlashAttributePanel();
  RefreshSkillPanel();
  RefreshResourceBars();
  // Raised last, so that listeners find the new character stored and the panel already refreshed.
  OnWeaponChanged.Raise();
}

// Leaves out the portrait, which depends on the template and not on what is worn. The bars are
// included because equipment may move the maximums.
void CharacterAttributePanel::NotifyWeaponChanged() {
  RefreshCharacterInfo();
  RefreshSkillPanel();
  RefreshResourceBars();
  OnWeaponChanged.Raise();
}

// Repeats the refreshes of OnChangePlay for the character already shown, without replacing it.
void CharacterAttributePanel::RefreshAfterConsumableUse() {
  FlashAttributePanel();
  RefreshSkillPanel();
  RefreshResourceBars();
  OnWeaponChanged.Raise();
}

void CharacterAttributePanel::FlashAttributePanel() {
  RefreshCharacterInfo();
  RefreshPortrait();
  RefreshResourceBars();
}

// Takes the first usable name in this order: the template's name, the runtime's own name, the
// template's id. The id is returned without a blank check, and no character gives an empty string.
std::string CharacterAttributePanel::CharacterDisplayName() const {
  if (!character) return {};
  const CharacterStatTemplateSO* t = character->Template().get();
  if (t && !eng::Text::IsBlank(t->CharacterName)) return t->CharacterName;
  if (!eng::Text::IsBlank(character->CharacterName())) return character->CharacterName();
  if (t) return t->CharacterID;
  return {};
}

std::string CharacterAttributePanel::GetClassDisplayName(int classId) {
  return CharacterClassDisplayName(static_cast<CharacterClass>(classId), "无职业");
}

void CharacterAttributePanel::RefreshCharacterInfo() {
  SetLabel(characterNameText, CharacterDisplayName());
  const CharacterStatTemplateSO* t = character ? character->Template().get() : nullptr;
  // Class id 0 stands in when there is no character or no template.
  SetLabel(characterClassText, GetClassDisplayName(t ? static_cast<int>(t->ClassId) : 0));
  // Levels below 1 are shown as 1, so level 0 reads "Lv.1". Without a character the label is
  // emptied.
  SetLabel(characterLevelText,
           character ? "Lv." + std::to_string(std::max(1, character->Level())) : std::string());
}

void CharacterAttributePanel::RefreshPortrait() {
  eng::Image* icon = characterIcon.Get();
  if (icon == nullptr) return;
  const CharacterStatTemplateSO* t = character ? character->Template().get() : nullptr;
  // Authored portraits are emoji glyphs of the icon font.
  std::shared_ptr<eng::Sprite> sprite;
  if (t && kit && !t->Icon.empty() && !kit->Icons().IsMissing(t->Icon)) {
    sprite = kit->Icons().Get(t->Icon);
  }
  icon->SetSprite(sprite);
  // The image is switched off when there is no sprite and on again for the next character that has
  // one, so an old portrait never stays behind.
  icon->SetEnabled(sprite != nullptr);
}

void CharacterAttributePanel::RefreshResourceBars() {
  const CharacterStats* stats = character ? character->Stats() : nullptr;
  if (stats == nullptr) {
    // Without stats the bars are written as empty with "0/0"; skipping them would leave the
    // previous character's values on screen.
    SetResourceBar(healthBar, 0, 0);
    SetResourceBar(manaBar, 0, 0);
    SetResourceBar(expBar, 0, 0);
    return;
  }
  // A stat the character lacks counts as a maximum of 0, which SetResourceBar shows as an empty
  // bar.
  const auto maxOf = [stats](StatType type) {
    const CharacterStat* stat = stats->GetStat(type);
    return stat ? stat->GetValue() : 0.0f;
  };
  SetResourceBar(healthBar, stats->CurrentHealth, maxOf(StatType::MaxHealth));
  SetResourceBar(manaBar, stats->CurrentMana, maxOf(StatType::MaxMana));
  // Held at 0 or above so that the clamp below has a valid range. Experience of 150 with 100
  // needed shows "100/100", and a need of 0 shows "0/0".
  const int32_t need = std::max(0, character->ExperienceToNextLevel());
  SetResourceBar(expBar, static_cast<float>(std::clamp(character->CurrentExperience(), 0, need)),
                 static_cast<float>(need));
}

void CharacterAttributePanel::SetResourceBar(const ResourceBarUI& bar, float current, float max) {
  // NaN reads as 0 like a missing value.
  max = std::isnan(max) ? 0.0f : std::max(0.0f, max);
  current = std::isnan(current) ? 0.0f : std::max(0.0f, current);
  // The zero test avoids a division by zero. 30 of 120 fills 0.25; 150 of 120 fills the whole bar,
  // but the text still reads "150/120" because only the fraction is capped.
  const float fill = max > 0 ? std::clamp(current / max, 0.0f, 1.0f) : 0.0f;
  if (eng::Image* image = bar.fillImage.Get()) {
    // A Filled image is cut by its fill amount, and other image types go through the kit's bar
    // helper instead.
    if (image->GetType() == eng::Image::Type::Filled) {
      image->SetFillAmount(fill);
    } else {
      UIKit::SetBarFraction(*image, fill);
    }
  }
  SetLabel(bar.valueText, WholeNumber(current) + "/" + WholeNumber(max));
}

void CharacterAttributePanel::FlashEquipPanel() {
  // Without a character the slots keep what they show.
  if (!character) return;
  EquipSlot* ordered[] = {helmetEquipSlot.Get(), weaponEquipSlot.Get(), accessorySlot.Get(),
                          vestSlot.Get(),        bagSlot.Get(),         beltSlot.Get()};
  // Slots are cleared before any is filled, also those for which this character wears nothing;
  // otherwise the previous character's item would remain in them.
  for (EquipSlot* slot : ordered) {
    if (slot != nullptr) slot->ClearEquipSlot(true);
  }
  for (const auto& equipment : character->Equipments()) {
    if (!equipment || !equipment->Data()) continue;
    EquipSlot* slot = SlotFor(static_cast<int>(equipment->Data()->itemSubType));
    // Equipment whose subtype has no slot here, or whose slot has no grid data, is passed over and
    // the rest still go in.
    if (slot == nullptr || !slot->gridData) continue;
    // The slot is redrawn only once its grid data has accepted the item.
    if (slot->gridData->TryAddItem(std::static_pointer_cast<ItemRuntime>(equipment))) {
      slot->BuildFromData(slot->gridData);
    }
  }
}

// ---- pages -------------------------------------------------------------------------------

void CharacterAttributePanel::ShowSkillPanel() {
  // Set before the calls below, because MarkShownPage and RefreshSkillUpgradeButton both read it.
  isSkillPanelVisible = true;
  if (eng::GameObject* page = attributePanel.Get()) page->SetActive(false);
  if (eng::GameObject* page = skillPanel.Get()) page->SetActive(true);
  MarkShownPage();
  RefreshSkillPanel();
}

void CharacterAttributePanel::ShowAttributePanel() {
  isSkillPanelVisible = false;
  if (eng::GameObject* page = attributePanel.Get()) page->SetActive(true);
  if (eng::GameObject* page = skillPanel.Get()) page->SetActive(false);
  MarkShownPage();
  // With the flag now false this hides the upgrade button, even one wired outside the skill page.
  RefreshSkillUpgradeButton();
  RefreshResourceBars();
}

// The two tabs get opposite values of one flag, so one of them is marked and the other unmarked on
// each call.
void CharacterAttributePanel::MarkShownPage() {
  if (eng::Button* b = attributeButton.Get()) ButtonLook::SetSelected(*b, !isSkillPanelVisible);
  if (eng::Button* b = skillButton.Get()) ButtonLook::SetSelected(*b, isSkillPanelVisible);
}

void CharacterAttributePanel::RefreshSkillPanel() {
  if (!skillText) return;
  skillText->SetText(BuildSkillDescription());
  RefreshSkillUpgradeButton();
}

// ---- skill -------------------------------------------------------------------------------

std::string CharacterAttributePanel::BuildSkillDescription() const {
  // Builds the text as lines: the skill part first, then a blank line and the list of active
  // traits. Without a character or template the text is empty, with no headings.
  if (!character || !character->Template()) return {};
  const CharacterStatTemplateSO& t = *character->Template();
  const std::shared_ptr<SkillDefinitionSO> skill = t.PrimarySkillConfig.definition.get();
  std::vector<std::string> lines;
  if (!skill) {
    lines.emplace_back("未配置技能");
  } else if (character->PrimarySkillLevel() <= 0) {
    lines.emplace_back("技能说明");
    int32_t cost = 0;
    int32_t requiredLevel = 1;
    // The level and cost are printed only when the call reports success; otherwise the plain "not
    // learned" line is used and the initial values above are ignored.
    if (character->TryGetPrimarySkillUpgradeRequirement(cost, requiredLevel)) {
      lines.push_back(eng::Text::Format("未学会技能。角色达到{0}级后，可花费{1}金币学习。",
                                        requiredLevel, cost));
    } else {
      lines.emplace_back("未学会技能。");
    }
  } else {
    lines.emplace_back("技能说明");
    // The effect is resolved for the character's present skill level, together with the template's
    // mana cost settings, and then formatted with the character's own data.
    const SkillResolvedData resolved = skill->ResolveLevel(
        character->PrimarySkillLevel(), t.PrimarySkillConfig.useSkillLevelManaCost,
        t.PrimarySkillConfig.manaCost);
    lines.push_back(SkillDescriptionFormatter::Format(skill.get(), character.get(), resolved));
  }
  lines.emplace_back();
  lines.emplace_back("专属词条");
  bool anyTrait = false;
  for (const auto& entry : character->TraitEntries()) {
    // Entries without a definition and inactive ones are left out and do not count for anyTrait,
    // so a character with none but inactive traits gets the "无" line.
    if (!entry.Definition || !entry.IsActive) continue;
    const CharacterTraitDefinitionSO& trait = *entry.Definition;
    const std::string name = eng::Text::IsBlank(trait.traitName) ? trait.id : trait.traitName;
    const std::string description =
        eng::Text::IsBlank(trait.description) ? "无描述" : trait.description;
    lines.push_back("[已激活] " + name + ": " + description);
    anyTrait = true;
  }
  if (!anyTrait) lines.emplace_back("无");
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The break goes before each line except the first, so the joined text gains none at its end.
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return TrimEnd(std::move(text));
}

bool CharacterAttributePanel::TryGetSkillUpgradeState(std::shared_ptr<SkillDefinitionSO>& skill,
                                                      int32_t& costGold,
                                                      std::string& blockReason) const {
  // The outputs are reset first, so a refusal never leaves values from an earlier call in the
  // caller's variables.
  skill.reset();
  costGold = 0;
  blockReason.clear();
  // Read-only mode is refused before the model is asked, so skill stays null and costGold stays 0
  // on this path.
  if (readOnlyMode) {
    blockReason = "只读模式下不能升级。";
    return false;
  }
  // No wallet is passed to this check. Whether the gold suffices is tested by
  // RefreshSkillUpgradeButton for display and by TryUpgrade, which gets the wallet, on a click.
  const PrimarySkillUpgrade::Result state = PrimarySkillUpgrade::Check(character.get());
  skill = state.skill;
  costGold = state.costGold;
  blockReason = UpgradeBlockText(state);
  return state.Allowed();
}

// Looks for the button in three places: the wired reference, a child with the automatic name, and
// last a newly built one. It runs on each button refresh, so it must do nothing more once a button
// is known; a second call ends at the first test.
void CharacterAttributePanel::EnsureSkillUpgradeButton() {
  if (eng::Button* wired = skillUpgradeButton.Get()) {
    // A label that was set explicitly is kept; otherwise the button's own is looked up.
    if (!skillUpgradeButtonText) {
      skillUpgradeButtonText = wired->GetGameObject().GetComponentInChildren<eng::TextLabel>(true);
    }
    return;
  }
  eng::GameObject* page = skillPanel.Get();
  if (page == nullptr) return;
  if (eng::GameObject* found = page->FindChild("SkillUpgradeButton_Auto")) {
    // An object that has the name but no Button does not count, and the code goes on to build one.
    if (auto* button = found->GetComponent<eng::Button>()) {
      skillUpgradeButton = button;
      skillUpgradeButtonText = found->GetComponentInChildren<eng::TextLabel>(true);
      return;
    }
  }
  eng::GameObject& object = GetScene().CreateUIObject("SkillUpgradeButton_Auto", *page);
  auto* rect = object.GetTransformAs<eng::RectTransform>();
  // Anchor and pivot share the corner (1, 0), so the position (-16, 16) insets the button by 16
  // units from both edges, and its 180 by 44 size extends inward from there.
  rect->SetAnchors({1, 0}, {1, 0});
  rect->SetPivot({1, 0});
  rect->SetSizeDelta({180, 44});
  rect->SetAnchoredPosition({-16, 16});
  auto& image = object.AddComponent<eng::Image>();
  image.SetColor({0.18f, 0.42f, 0.28f, 0.95f});
  auto& button = object.AddComponent<eng::Button>();
  eng::GameObject& textObject = GetScene().CreateUIObject("Text", object);
  auto* textRect = textObject.GetTransformAs<eng::RectTransform>();
  // Anchors from corner to corner with zero offsets stretch the label over the whole button, so it
  // follows a change of the button's size.
  textRect->SetAnchors({0, 0}, {1, 1});
  textRect->SetOffsetMin({0, 0});
  textRect->SetOffsetMax({0, 0});
  auto& label = textObject.AddComponent<eng::TextLabel>();
  label.SetText(skillUpgradeUnavailableLabel);
  label.SetFontSize(22);
  label.SetAlignment(eng::TextAnchor::MiddleCenter);
  label.SetColor(eng::Color::White());
  // The label covers the button, so it is kept out of hit testing and pointer hits land on the
  // button's image.
  label.SetRaycastTarget(false);
  skillUpgradeButton = &button;
  skillUpgradeButtonText = &label;
  autoUpgradeButton_ = &button;
}

void CharacterAttributePanel::RefreshSkillUpgradeButton() {
  // The button may not exist yet when a refresh comes first, and without a skill page it cannot be
  // built; then there is nothing to refresh.
  EnsureSkillUpgradeButton();
  eng::Button* button = skillUpgradeButton.Get();
  if (button == nullptr) return;
  const CharacterStatTemplateSO* t = character ? character->Template().get() : nullptr;
  const bool upgradable =
      character && CharacterRuntime::IsIndependentPlayerSkillCharacterId(character->CharacterId());
  std::shared_ptr<SkillDefinitionSO> skill;
  int32_t cost = 0;
  std::string reason;
  const bool allowed = TryGetSkillUpgradeState(skill, cost, reason);
  if (t && t->PrimarySkillConfig.definition.get() && upgradable) {
    // The label tells three cases apart: a next level with its price, a skill that can go no
    // further, and a character or template without an upgradable skill. It does not depend on
    // whether the upgrade is allowed right now.
    if (character->CanUpgradePrimarySkill()) {
      // The cost of the next level, read-only or not.
      int32_t nextCost = 0;
      int32_t requiredLevel = 1;
      // Asked again here because cost, filled by TryGetSkillUpgradeState, stays 0 in read-only
      // mode.
      character->TryGetPrimarySkillUpgradeRequirement(nextCost, requiredLevel);
      SetLabel(skillUpgradeButtonText, skillUpgradeButtonPrefix + std::to_string(nextCost));
    } else {
      SetLabel(skillUpgradeButtonText, skillMaxLevelButtonLabel);
    }
  } else {
    SetLabel(skillUpgradeButtonText, skillUpgradeUnavailableLabel);
  }
  const ResourceService* wallet = resourceService.Get();
  SetLabel(goldText, wallet ? "金币: " + CompactNumber::Format(wallet->Get(ResourceType::Gold))
                            : std::string());
  // A missing wallet disables the button just as too little gold does. The null test must stand
  // before CanAfford.
  const bool interactable = allowed && wallet && wallet->CanAfford(ResourceType::Gold, cost);
  if (kit) {
    // With a kit the state goes through its helper; without one only the interaction flag is set.
    kit->SetButtonEnabled(*button, interactable);
  } else {
    button->SetInteractable(interactable);
  }
  // Hidden, not merely disabled, on the attribute page, in read-only mode and for characters whose
  // skill is not upgradable.
  button->GetGameObject().SetActive(isSkillPanelVisible && upgradable && !readOnlyMode);
}

void CharacterAttributePanel::OnClickSkillUpgradeButton() {
  std::shared_ptr<SkillDefinitionSO> skill;
  int32_t cost = 0;
  std::string reason;
  const auto fail = [this](const std::string& message) {
    PushNotification(message);
    RefreshSkillUpgradeButton();
  };
  // The state is checked again on the click, since it may have changed after the button was last
  // refreshed. A refusal shows its reason and refreshes the button to match.
  if (!TryGetSkillUpgradeState(skill, cost, reason)) return fail(reason);
  const PrimarySkillUpgrade::Result result =
      PrimarySkillUpgrade::TryUpgrade(character.get(), resourceService.Get());
  // TryUpgrade can still refuse what passed above, for example for lack of gold, so its own result
  // decides the message.
  if (!result.Allowed()) return fail(UpgradeBlockText(result));
  PushNotification("技能升级成功。");
  // Rebuilds the text for the new level and, when skillText is set, the button with the next
  // price.
  RefreshSkillPanel();
}

void CharacterAttributePanel::PushNotification(const std::string& message) const {
  // Blank messages are dropped, so a refusal without text shows no empty toast.
  if (eng::Text::IsBlank(message)) return;
  if (NotificationPanel* toasts = notificationPanel.Get()) {
    toasts->ShowMessage(message);
    return;
  }
  eng::Log::Warning("[CharacterAttributePanel] " + message);
}

void CharacterAttributePanel::SubscribeWallet() {
  // Drops an earlier subscription first, so opening twice in a row does not leave two handlers.
  UnsubscribeWallet();
  if (ResourceService* wallet = resourceService.Get()) {
    walletToken_ = wallet->OnResourceChanged.Add(
        [this](ResourceType type, int64_t oldValue, int64_t newValue) {
          HandleResourceChanged(type, oldValue, newValue);
        });
    // Remembers which wallet issued the token, because resourceService may point to another one by
    // the time the handler is removed.
    subscribedWallet_ = wallet;
  }
}

void CharacterAttributePanel::UnsubscribeWallet() {
  if (ResourceService* wallet = subscribedWallet_.Get()) {
    wallet->OnResourceChanged.Remove(walletToken_);
  }
  // Makes a second call harmless: OnClose and OnDestroy both come here, and the later one finds no
  // wallet to remove from.
  subscribedWallet_.Reset();
}

void CharacterAttributePanel::HandleResourceChanged(ResourceType type, int64_t, int64_t) {
  // Gold is the one resource shown on the panel and used for the upgrade price, so changes to
  // others are ignored.
  if (type == ResourceType::Gold) RefreshSkillUpgradeButton();
}

// ---- equipment ---------------------------------------------------------------------------

bool CharacterAttributePanel::CanEquip(const std::shared_ptr<EquipItemRuntime>& equipment,
                                       std::string& reason) const {
  // An allowed item leaves the reason empty; each refusal listed below fills it for the caller to
  // show.
  reason.clear();
  const QuickEquip::WearCheck check = QuickEquip::CanWear(character.get(), equipment);
  switch (check.wear) {
    case QuickEquip::Wear::Allowed:
      return true;
    case QuickEquip::Wear::InvalidItem:
      reason = "装备数据无效。";
      break;
    case QuickEquip::Wear::NoCharacter:
      reason = "未找到角色。";
      break;
    case QuickEquip::Wear::LevelTooLow:
      reason = "角色等级不足，需要" + std::to_string(check.requiredLevel) + "级。";
      break;
  }
  return false;
}

// Returns true only if a toast was shown. A blank reason, or one that went to the log for want of
// a notification panel, gives false.
bool CharacterAttributePanel::TryNotifyEquipBlocked(const std::string& reason) const {
  if (eng::Text::IsBlank(reason)) return false;
  if (NotificationPanel* toasts = notificationPanel.Get()) {
    toasts->ShowMessage(reason);
    return true;
  }
  eng::Log::Warning("[CharacterAttributePanel] Equip blocked: " + reason);
  return false;
}

ItemGrid* CharacterAttributePanel::GetCurrentStorageDisplayGrid() const {
  const InventoryViewController* view = inventoryViewController.Get();
  return view != nullptr ? view->GetCurrentPrimaryGrid() : nullptr;
}

// Maps an item subtype, passed as an int, to its slot. Null means either a subtype that is not
// worn here or a slot that is not wired, and callers treat both as no place to go.
EquipSlot* CharacterAttributePanel::SlotFor(int subType) const {
  switch (static_cast<ItemSubType>(subType)) {
    case ItemSubType::Weapon:
      return weaponEquipSlot.Get();
    case ItemSubType::Helmet:
      return helmetEquipSlot.Get();
    case ItemSubType::Vest:
      return vestSlot.Get();
    case ItemSubType::Bag:
      return bagSlot.Get();
    case ItemSubType::Belt:
      return beltSlot.Get();
    case ItemSubType::Accessory:
      return accessorySlot.Get();
    default:
      return nullptr;
  }
}

bool CharacterAttributePanel::TryQuickEquipFromStorageGrid(ItemGrid* sourceGrid, Item* sourceItem) {
  if (sourceGrid == nullptr || sourceItem == nullptr || !sourceItem->Runtime() ||
      !sourceItem->itemData()) {
    return false;
  }
  auto equipment = EquipItemRuntime::From(sourceItem->Runtime());
  if (!equipment || !equipment->EquipData()) return false;
  std::string reason;
  // Checked before any grid is touched, so a refused item stays where it is and the player is told
  // why.
  if (!CanEquip(equipment, reason)) {
    TryNotifyEquipBlocked(reason);
    return false;
  }
  const ItemSubType subType = equipment->Data()->itemSubType;
  EquipSlot* slot = SlotFor(static_cast<int>(subType));
  if (slot == nullptr || !slot->gridData) return false;
  // Both grid adapters share this one hand, so it must outlive them and the Equip call.
  QuickMoveItemGrid::Hand hand;
  QuickMoveItemGrid storage(*sourceGrid, hand, equipment);
  QuickMoveItemGrid worn(*slot, hand);
  const QuickEquip::Result result = QuickEquip::Equip(storage, sourceItem->onGridPositionX,
                                                      sourceItem->onGridPositionY, worn, subType);
  // This result is logged as an error because the item failed to return to its place. The caller
  // still gets false, as for any result other than Done.
  if (result == QuickEquip::Result::NotPutBack) {
    eng::Log::Error("[CharacterAttributePanel] Quick equip could not put the item back.");
  }
  return result == QuickEquip::Result::Done;
}

bool CharacterAttributePanel::TryQuickMoveFromEquipSlot(EquipSlot* sourceSlot, Item* equippedItem) {
  // The view is tested here because it is dereferenced right below to find the target grid.
  if (sourceSlot == nullptr || equippedItem == nullptr || !equippedItem->Runtime() ||
      !equippedItem->itemData() || !inventoryViewController) {
    return false;
  }
  ItemGrid* storage = inventoryViewController->GetCurrentPrimaryGrid();
  // A target that is the source slot itself is refused, since the item would be moved onto its own
  // grid.
  if (storage == nullptr || !storage->gridData || storage == sourceSlot) return false;
  QuickMoveItemGrid::Hand hand;
  QuickMoveItemGrid worn(*sourceSlot, hand);
  QuickMoveItemGrid target(*storage, hand);
  // The item is found by its position in the slot's grid. There is no wear check in this
  // direction, and a failure returns false without a message.
  return QuickEquip::Unequip(worn, equippedItem->onGridPositionX, equippedItem->onGridPositionY,
                             target) == QuickEquip::Result::Done;
}

}  // namespace game
