/*
 * Runs the forge panel: opening it takes the equipment from the context and fills the equipment
 * block, the affix rows and the stone line, after which clicks and the per-frame update drive it.
 * A forge adds the affix first, takes the gold second, plays the dissolve over several frames and
 * only then removes the stone. forging_ spans that time, and closing, disabling or destroying the
 * panel within it stops the routine, ends the effect and finishes the forge, in that order.
 * Clearing an affix completes in one call, with the affix put back if the gold cannot be taken.
 */
#include "game/UI/Items/EquipUpgradePanel.h"

#include <algorithm>
#include <any>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/draw/Material.h"
#include "engine/draw/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/UIAudio.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentTextFormatter.h"
#include "game/Equips/UpgradeStoneData.h"
#include "game/Inventory/InventoryManager.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/Items/EquipAffixRowUI.h"
#include "game/UI/Items/EquipUpgradePanelContext.h"
#include "game/UI/Items/GridInteract.h"
#include "game/UI/Items/Item.h"
#include "game/UI/Items/ItemGrid.h"
#include "game/UI/Items/ItemText.h"
#include "game/UI/NotificationPanel.h"

namespace game {

namespace {

// A rarity outside these cases is written as its number, so the brackets in the stone line are not
// left empty.
std::string RarityValueName(Rarity rarity) {
  switch (rarity) {
    case Rarity::Common:
      return "Common";
    case Rarity::Uncommon:
      return "Uncommon";
    case Rarity::Rare:
      return "Rare";
    case Rarity::Epic:
      return "Epic";
    case Rarity::Legendary:
      return "Legendary";
  }
  return std::to_string(static_cast<int>(rarity));
}

// Null for an empty entry, an entry without a runtime, or an item that is no stone, so one null
// check covers all three. The bare pointer keeps nothing alive; callers hold the entry while they
// use it.
const UpgradeStoneData* StoneOf(const InventoryItemData* entry) {
  if (entry == nullptr || !entry->itemRuntime) return nullptr;
  return dynamic_cast<const UpgradeStoneData*>(entry->itemRuntime->Data().get());
}

}  // namespace

void EquipUpgradePanel::Awake() {
  RegisterSelf();
  // The reveal fades the stone line through a canvas group, so one is added to the text's own
  // object when the scene assigned none.
  if (!stoneInfoCanvasGroup && stoneInfoText) {
    stoneInfoCanvasGroup = &stoneInfoText->GetGameObject().GetOrAddComponent<eng::CanvasGroup>();
  }
  if (upgradeButton) {
    // Each token is kept beside its button because OnDestroy needs the pair to remove the
    // listener, whose lambda captures this.
    tokens_.emplace_back(upgradeButton,
                         upgradeButton->AddClickListener([this] { OnClickUpgrade(); }));
  }
  if (closeButton)
    tokens_.emplace_back(closeButton, closeButton->AddClickListener([this] { Close(); }));
}

void EquipUpgradePanel::OnDestroy() {
  for (auto& [button, token] : tokens_) {
    if (button) button->RemoveClickListener(token);
  }
  tokens_.clear();
  // FinishForge clears forging_, so if the close or the disable already completed the forge, this
  // block is skipped and the stone is not handled twice.
  if (forging_) {
    StopRoutine(forgeRoutine_);
    EndStoneEffect();
    FinishForge();
  }
  StopAllRoutines();
  UnregisterSelf();
  SlideAnimatedPanel::OnDestroy();
}

void EquipUpgradePanel::OnDisable() {
  // Routines stop with the object: a forge cut off mid-effect is completed here, so the paid
  // stone really leaves the slot.
  if (forging_) {
    StopRoutine(forgeRoutine_);
    EndStoneEffect();
    FinishForge();
  }
}

void EquipUpgradePanel::Update() {
  if (layOut) {
    // Run one frame after the screen changed size, once the canvas has been fitted to it.
    if (layOutPending_) {
      // Runs before the size check below, which gives the one frame of delay: a change seen in
      // frame 10 is laid out in frame 11. A size that keeps changing sets the flag again after
      // each run.
      layOutPending_ = false;
      layOut(*this);
    }
    if (eng::Screen::Size() != laidOutFor_) {
      laidOutFor_ = eng::Screen::Size();
      layOutPending_ = true;
    }
  }
  // The stone line follows what lies in the slot, also when a stone is dragged in or out.
  if (forging_ || !stoneInfoText) return;
  const auto stone = FirstStoneEntry();
  // An expired weak pointer locks to null, the same as an empty slot, so a stone that is gone
  // counts as a change only once. lineWritten_ is needed because a line never written and a line
  // written for an empty slot both hold null.
  if (!lineWritten_ || stone != lineStone_.lock()) RefreshStoneLine();
}

void EquipUpgradePanel::OnOpen(const PanelContext& context) {
  if (layOut) {
    // Recording the size here keeps the next Update from scheduling a second layout for the same
    // screen.
    laidOutFor_ = eng::Screen::Size();
    layOut(*this);
  }
  SlideAnimatedPanel::OnOpen(context);
  // The pointer form of any_cast gives null for another context type instead of throwing; the
  // panel then keeps the equipment it had before.
  if (const auto* upgrade = std::any_cast<EquipUpgradePanelContext>(&context)) {
    equipRuntime_ = upgrade->equipRuntime;
  }
  RefreshEquipBlock();
  RefreshAffixList("");
  RefreshStoneLine();
}

void EquipUpgradePanel::OnClose() {
  SlideAnimatedPanel::OnClose();
  // Must come before ReturnStones: a forge still in its effect has been paid for, and its stone
  // has to leave the slot before the rest is handed back to storage, or the player would get the
  // spent stone back.
  if (forging_) {
    StopRoutine(forgeRoutine_);
    EndStoneEffect();
    FinishForge();
  }
  ReturnStones();
}

// A cost of zero or less is free even without a wallet, while a positive cost without one counts
// as not affordable. This is only an early check; SpendGold decides.
bool EquipUpgradePanel::CanAffordGold(int64_t cost) const {
  if (cost <= 0) return true;
  const ResourceService* wallet = resourceService.Get();
  return wallet != nullptr && wallet->CanAfford(ResourceType::Gold, cost);
}

bool EquipUpgradePanel::SpendGold(int64_t cost, std::string_view reason) const {
  if (cost <= 0) return true;
  ResourceService* wallet = resourceService.Get();
  return wallet != nullptr && wallet->TrySpend(ResourceType::Gold, cost, reason);
}

void EquipUpgradePanel::Message(const std::string& message) const {
  if (eng::Text::IsBlank(message)) return;
  if (NotificationPanel* toasts = notificationPanel.Get()) {
    toasts->ShowMessage(message);
  } else {
    eng::Log::Warning("[EquipUpgradePanel] " + message);
  }
}

// ---- the equipment block and the list --------------------------------------------------------

void EquipUpgradePanel::RefreshEquipBlock() {
  // Without equipment, or with equipment that has no data, the block shows its placeholder instead
  // of keeping the previous piece.
  const auto data = equipRuntime_ ? equipRuntime_->EquipData() : nullptr;
  if (!data) {
    if (equipIcon) equipIcon->SetSprite(nullptr);
    if (equipNameText) equipNameText->SetText("未选择装备");
    if (equipBasicText) equipBasicText->SetText("");
    return;
  }
  if (equipIcon) {
    const std::shared_ptr<eng::Sprite> sprite = iconResolver ? iconResolver(*data) : nullptr;
    equipIcon->SetSprite(sprite);
    equipIcon->SetPreserveAspect(true);
    // The full maximum stays in use when there is no sprite or its rect is empty, which also keeps
    // the division below away from zero.
    eng::Vector2 size = equipIconMaxSize;
    if (sprite && sprite->GetRect().width > 0 && sprite->GetRect().height > 0) {
      const float w = sprite->GetRect().width;
      const float h = sprite->GetRect().height;
      // The cap of 1 lets icons shrink but not grow. With a maximum of 128x128, a 256x128 sprite
      // gets k = min(0.5, 1, 1) = 0.5 and shows at 128x64, while a 64x64 sprite gets k = 1 and
      // keeps its size.
      const float k = std::min({equipIconMaxSize.x / w, equipIconMaxSize.y / h, 1.f});
      size = {w * k, h * k};
    }
    if (auto* rect = equipIcon->GetRectTransform()) rect->SetSizeDelta(size);
  }
  if (equipNameText) {
    equipNameText->SetText(
        ItemText::LocalizeOrFallback(itemLocalizationTable, data->itemNameKey, data->name));
  }
  if (equipBasicText) {
    std::string text;
    // Empty lines are dropped and the break goes in front of a line only when text precedes it, so
    // the result has no blank or trailing lines.
    auto add = [&text](const std::string& line) {
      if (line.empty()) return;
      if (!text.empty()) text += "\n";
      text += line;
    };
    for (const ItemStatBonus& bonus : data->StatBonuses) {
      add(EquipmentTextFormatter::FormatStatBonus(&bonus, false, "MainUITable"));
    }
    for (const auto& trait : data->TraitBonuses) {
      if (trait) add(EquipmentTextFormatter::FormatTrait(trait.get().get(), false, true));
    }
    equipBasicText->SetText(text.empty() ? "无基础词条" : text);
  }
}

// Rebinds the existing rows in order: stat affixes, trait affixes, then free places. Rows are
// created only when the list outgrows them and surplus ones are hidden, so rows_ never shrinks
// here. A non-blank revealId names the affix whose row plays its reveal.
void EquipUpgradePanel::RefreshAffixList(const std::string& revealId) {
  if (!equipRuntime_ || !affixListRoot || !affixRowTemplate) {
    for (auto& row : rows_) {
      if (row) row->SetVisible(false);
    }
    return;
  }
  pendingRevealAffixId_ = revealId;
  size_t index = 0;
  auto bindNext = [&](const std::string& id, const std::string& text, bool clearEnabled) {
    while (index >= rows_.size()) {
      EquipAffixRowUI* made = affixRowTemplate(GetScene(), *affixListRoot);
      if (made == nullptr) return;
      rows_.emplace_back(made);
    }
    EquipAffixRowUI* row = rows_[index++].Get();
    if (row == nullptr) return;
    // The row to be revealed is bound hidden, so that it does not show in full before PlayReveal
    // starts. Free rows have a blank id and can never match.
    const bool hidden = !eng::Text::IsBlank(id) && id == pendingRevealAffixId_;
    row->Bind(
        id, text, [this](const std::string& affixId) { ClearAffix(affixId); }, clearEnabled,
        hidden);
    row->SetVisible(true);
  };
  for (const auto& affix : equipRuntime_->Affixes()) {
    if (affix)
      bindNext(affix->affixId,
               EquipmentTextFormatter::FormatAffix(affix.get(), true, "MainUITable"), true);
  }
  for (const auto& trait : equipRuntime_->TraitAffixes()) {
    if (trait && trait->traitDefinition) {
      bindNext(trait->affixId,
               EquipmentTextFormatter::FormatTrait(trait->traitDefinition.get(), true, true), true);
    }
  }
  // With a maximum of 4 and a current count of 3, one free row follows; a count above the maximum
  // gives none.
  const int empty =
      std::max(equipRuntime_->MaxAffixCount() - equipRuntime_->CurrentAffixCount(), 0);
  for (int i = 0; i < empty; ++i) bindNext("", EmptyAffixText, false);
  for (size_t i = index; i < rows_.size(); ++i) {
    if (rows_[i]) rows_[i]->SetVisible(false);
  }
  // Waits until the rows are bound and looks only at the first index rows, because hidden surplus
  // rows may still carry an id from an earlier binding.
  if (!eng::Text::IsBlank(pendingRevealAffixId_)) {
    for (size_t i = 0; i < index; ++i) {
      EquipAffixRowUI* row = rows_[i].Get();
      if (row != nullptr && row->GetGameObject().ActiveInHierarchy() &&
          row->BoundAffixId() == pendingRevealAffixId_) {
        row->PlayReveal(true);
        break;
      }
    }
  }
  pendingRevealAffixId_.clear();
}

// ---- the stone line ----------------------------------------------------------------------------

std::shared_ptr<InventoryItemData> EquipUpgradePanel::FirstStoneEntry() const {
  // The first stone in the order of the grid data wins, whatever its position in the slot, and
  // other items are passed over. The stone line and the forge both ask here, so the stone named is
  // the one spent.
  ItemGrid* slot = stoneItemGrid.Get();
  if (slot == nullptr || !slot->gridData) return nullptr;
  for (const auto& entry : slot->gridData->Items()) {
    if (StoneOf(entry.get()) != nullptr) return entry;
  }
  return nullptr;
}

void EquipUpgradePanel::RefreshStoneLine() {
  if (!stoneInfoText) return;
  const auto entry = FirstStoneEntry();
  // Remembered weakly, so the line does not keep alive a stone that has left the slot.
  lineStone_ = entry;
  lineWritten_ = true;
  const UpgradeStoneData* stone = StoneOf(entry.get());
  const std::string text =
      stone == nullptr ? "未放入升级石" : stone->name + " (" + RarityValueName(stone->rarity) + ")";
  // A reveal still running would go on writing alpha and character counts meant for the old text.
  if (stoneInfoRoutine_.IsRunning()) StopRoutine(stoneInfoRoutine_);
  stoneInfoText->SetText(text);
  stoneInfoText->SetMaxVisibleCharacters(0);
  if (stoneInfoCanvasGroup) stoneInfoCanvasGroup->SetAlpha(0);
  // FinishForge can lead here while the panel is going inactive. No reveal is started then; the
  // line is shown whole at once.
  if (GetGameObject().ActiveInHierarchy()) {
    stoneInfoRoutine_ = StartRoutine(RevealStoneLine(text));
  } else {
    stoneInfoText->SetMaxVisibleCharacters(-1);
    if (stoneInfoCanvasGroup) stoneInfoCanvasGroup->SetAlpha(1);
  }
}

// The text is taken by value because the routine outlives the caller's local string.
eng::Routine EquipUpgradePanel::RevealStoneLine(std::string text) {
  const float d = std::max(stoneInfoRevealDuration, 0.01f);
  // Counted in UTF-16 units, since the byte length of Chinese text in UTF-8 would be about three
  // times too large and the line would be complete long before the fade ends.
  const int length = static_cast<int>(eng::Text::Utf16Length(text));
  float elapsed = 0;
  int shown = 0;
  while (elapsed < d) {
    co_await eng::NextFrame{};
    elapsed += eng::Time::UnscaledDeltaTime();
    const float t = std::clamp(elapsed / d, 0.f, 1.f);
    if (stoneInfoCanvasGroup) stoneInfoCanvasGroup->SetAlpha(t);
    // With 10 characters and half the duration elapsed, t = 0.5 and 5 characters show. The label
    // is touched only when the whole number changes.
    const int count = static_cast<int>(t * static_cast<float>(length));
    if (count != shown && stoneInfoText) {
      shown = count;
      stoneInfoText->SetMaxVisibleCharacters(count);
    }
  }
  if (stoneInfoCanvasGroup) stoneInfoCanvasGroup->SetAlpha(1);
  if (stoneInfoText) stoneInfoText->SetMaxVisibleCharacters(-1);
}

// ---- forging -----------------------------------------------------------------------------------

void EquipUpgradePanel::SetButtonsInteractable(bool interactable) {
  if (upgradeButton) upgradeButton->SetInteractable(interactable);
  if (closeButton) closeButton->SetInteractable(interactable);
}

// Disables the slot's GridInteract, the component that passes pointer events to the inventory
// controller, so that the chosen stone is not dragged out during the effect.
void EquipUpgradePanel::LockStoneSlot(bool locked) {
  if (ItemGrid* slot = stoneItemGrid.Get()) {
    if (auto* interact = slot->GetGameObject().GetComponent<GridInteract>()) {
      interact->SetEnabled(!locked);
    }
  }
}

// None unless the character screen is showing a character with a template; a hidden screen does
// not lend its class to the forge.
CharacterClass EquipUpgradePanel::TargetClass() const {
  const CharacterAttributePanel* screen = characterPanel.Get();
  if (screen == nullptr || !screen->GetGameObject().ActiveInHierarchy() || !screen->character ||
      !screen->character->Template()) {
    return CharacterClass::None;
  }
  return screen->character->Template()->ClassId;
}

void EquipUpgradePanel::OnClickUpgrade() {
  UIAudio::PlayClick();
  if (forging_) return;
  if (!GetGameObject().ActiveInHierarchy()) return;
  // The handle is kept so that closing, disabling or destroying the panel can stop the routine
  // between two frames.
  forgeRoutine_ = StartRoutine(Forge());
}

// The checks up to forging_ change nothing and can simply return. After that, each early exit has
// to clear the forge state, enable the buttons and unlock the slot itself, since FinishForge is
// not reached.
eng::Routine EquipUpgradePanel::Forge() {
  if (!equipRuntime_) {
    Message("未选择装备。");
    co_return;
  }
  const auto stoneEntry = FirstStoneEntry();
  const UpgradeStoneData* stone = StoneOf(stoneEntry.get());
  if (stone == nullptr) {
    Message("请先放入升级石。");
    co_return;
  }
  if (!CanAffordGold(upgradeGoldCost)) {
    Message("金币不足。");
    co_return;
  }
  forging_ = true;
  forgePaid_ = false;
  // Holds the entry chosen now, so that FinishForge removes exactly this one and does not search
  // the slot again.
  forgeStone_ = stoneEntry;
  SetButtonsInteractable(false);
  LockStoneSlot(true);
  const CharacterClass targetClass = TargetClass();
  // The sizes before the attempt show afterwards which list grew: if Affixes goes from 2 to 3, its
  // last element is the new affix. Its id serves both the undo and the reveal.
  const size_t stats = equipRuntime_->Affixes().size();
  const size_t traits = equipRuntime_->TraitAffixes().size();
  std::string reason;
  if (!equipRuntime_->TryAddAffixFromStone(stone, targetClass, reason)) {
    Message(eng::Text::IsBlank(reason) ? "铸造失败。" : reason);
    forging_ = false;
    forgeStone_.reset();
    SetButtonsInteractable(true);
    LockStoneSlot(false);
    co_return;
  }
  std::string addedStat, addedTrait;
  if (equipRuntime_->Affixes().size() > stats) addedStat = equipRuntime_->Affixes().back()->affixId;
  if (equipRuntime_->TraitAffixes().size() > traits) {
    addedTrait = equipRuntime_->TraitAffixes().back()->affixId;
  }
  // The affix goes on before the gold is taken, so a refused affix costs nothing. If the payment
  // then fails, the new affix is taken off again by its id.
  if (!SpendGold(upgradeGoldCost, "EquipUpgrade")) {
    if (!addedStat.empty()) equipRuntime_->TryRemoveAffix(addedStat);
    if (!addedTrait.empty()) equipRuntime_->TryRemoveTraitAffix(addedTrait);
    Message("扣除金币失败。");
    forging_ = false;
    forgeStone_.reset();
    SetButtonsInteractable(true);
    LockStoneSlot(false);
    co_return;
  }
  // From here on the forge counts as paid, and FinishForge will remove the stone however the
  // effect ends.
  forgePaid_ = true;
  forgeRevealId_ = !addedStat.empty() ? addedStat : addedTrait;

  BeginStoneEffect();
  const float d = std::max(stoneConsumeDuration, 0.01f);
  float elapsed = 0;
  while (elapsed < d) {
    // The panel may be closed or disabled during this wait, so everything needed to finish lives
    // in members and not in locals of the routine.
    co_await eng::NextFrame{};
    elapsed += eng::Time::UnscaledDeltaTime();
    // The clamp makes the last step land on exactly 1: 0.30 s elapsed of 0.28 s would otherwise
    // give about 1.07.
    StepStoneEffect(std::clamp(elapsed / d, 0.f, 1.f));
  }
  EndStoneEffect();
  FinishForge();
}

// Called at the end of the routine and from the interruption paths; the guard makes a second call
// do nothing.
void EquipUpgradePanel::FinishForge() {
  if (!forging_) return;
  forging_ = false;
  ItemGrid* slot = stoneItemGrid.Get();
  if (forgePaid_) {
    if (slot != nullptr && slot->gridData && forgeStone_) {
      // Data first, then views: BuildFromData draws the slot from the grid data, so the stone must
      // be gone from it by then.
      slot->gridData->RemoveItemData(forgeStone_);
      slot->BuildFromData(slot->gridData);
    }
    ReapplyToWearer();
    RefreshAffixList(forgeRevealId_);
    RefreshStoneLine();
    Message("铸造成功。");
  }
  forgePaid_ = false;
  forgeStone_.reset();
  forgeRevealId_.clear();
  SetButtonsInteractable(true);
  LockStoneSlot(false);
}

void EquipUpgradePanel::BeginStoneEffect() {
  effectImages_.clear();
  effectView_ = nullptr;
  ItemGrid* slot = stoneItemGrid.Get();
  if (slot == nullptr) return;
  Item* view = nullptr;
  for (eng::Transform* child : slot->GetTransform().Children()) {
    Item* candidate = child->GetGameObject().GetComponent<Item>();
    if (candidate != nullptr && candidate->itemData() &&
        dynamic_cast<const UpgradeStoneData*>(candidate->itemData().get()) != nullptr) {
      view = candidate;
      break;
    }
  }
  if (view == nullptr) return;
  effectView_ = view;
  // Kept so that every step scales from the original size and EndStoneEffect can restore it.
  effectScale_ = view->GetTransform().LocalScale();
  for (eng::Image* image : {view->iconImg.Get(), view->BgImg.Get()}) {
    if (image == nullptr) continue;
    EffectImage record;
    record.image = image;
    // Null records that the image had no material of its own, so that EndStoneEffect does not
    // assign it a shared one as its own.
    record.savedMaterial = image->HasOwnMaterial() ? image->GetMaterial() : nullptr;
    const std::shared_ptr<eng::Material> source =
        stoneDissolveMaterialTemplate ? stoneDissolveMaterialTemplate : image->GetMaterial();
    if (source && source->HasProperty(stoneDissolveAmountProperty)) {
      // A private copy, because setting the dissolve amount on the template or on a shared
      // material would affect everything else drawn with it. An image whose material lacks the
      // property gets no copy but is still recorded, so it fades by alpha alone.
      record.dissolve = std::make_shared<eng::Material>(*source);
      record.dissolve->SetFloat(stoneDissolveAmountProperty, 0);
      image->SetMaterial(record.dissolve);
    }
    effectImages_.push_back(std::move(record));
  }
}

// Expects t from 0 to 1. Without curve keys, t = 0.5 gives an alpha of 0.5 and a scale of 0.9 of
// the saved size. The scale is computed from effectScale_ and not from the current one, so steps
// do not compound.
void EquipUpgradePanel::StepStoneEffect(float t) {
  // A curve without keys evaluates to 0, which would make the stone vanish at once.
  const float alpha = stoneConsumeAlphaCurve.KeyCount() > 0
                          ? std::clamp(stoneConsumeAlphaCurve.Evaluate(t), 0.f, 1.f)
                          : 1 - t;
  for (EffectImage& record : effectImages_) {
    if (record.dissolve) record.dissolve->SetFloat(stoneDissolveAmountProperty, t);
    if (eng::Image* image = record.image.Get()) image->SetAlpha(alpha);
  }
  if (Item* view = effectView_.Get()) {
    const float k =
        stoneConsumeScaleCurve.KeyCount() > 0 ? stoneConsumeScaleCurve.Evaluate(t) : 1 - 0.2f * t;
    view->GetTransform().SetLocalScale({effectScale_.x * k, effectScale_.y * k, effectScale_.z});
  }
}

// Runs before FinishForge, whose rebuild may replace the views. Images or a view already gone are
// skipped, and with no effect running there is nothing to restore, so it can be called at any
// point of a forge.
void EquipUpgradePanel::EndStoneEffect() {
  for (EffectImage& record : effectImages_) {
    if (eng::Image* image = record.image.Get()) {
      image->SetAlpha(1);
      image->SetMaterial(record.savedMaterial);
    }
  }
  effectImages_.clear();
  if (Item* view = effectView_.Get()) view->GetTransform().SetLocalScale(effectScale_);
  effectView_ = nullptr;
}

void EquipUpgradePanel::ReapplyToWearer() {
  // A worn piece gives its new affixes at once, not only after the next equip.
  PlayerManager* players = playerManager.Get();
  if (players == nullptr || !equipRuntime_) return;
  for (const auto& character : players->playerCharacterList) {
    if (!character) continue;
    const auto& worn = character->Equipments();
    // Compares pointers, so only this very piece counts as worn, not another with the same data.
    // The search ends before the remove and add below, which change the list that worn refers to.
    if (std::find(worn.begin(), worn.end(), equipRuntime_) == worn.end()) continue;
    character->RemoveEquipmentWithSameType(equipRuntime_);
    character->AddEquipment(equipRuntime_);
  }
}

// ---- clearing ----------------------------------------------------------------------------------

void EquipUpgradePanel::ClearAffix(const std::string& affixId) {
  if (!equipRuntime_ || eng::Text::IsBlank(affixId)) return;
  // Holding the affix itself, and not just its id, keeps it alive after removal, so the same
  // rolled affix can be put back if the payment fails.
  std::shared_ptr<AffixRuntime> stat;
  for (const auto& affix : equipRuntime_->Affixes()) {
    if (affix && affix->affixId == affixId) stat = affix;
  }
  std::shared_ptr<TraitAffixRuntime> trait;
  for (const auto& affix : equipRuntime_->TraitAffixes()) {
    if (affix && affix->affixId == affixId) trait = affix;
  }
  if (!stat && !trait) {
    Message("未找到该词条。");
    return;
  }
  if (!CanAffordGold(clearAffixGoldCost)) {
    Message("金币不足。");
    return;
  }
  bool removedStat = false;
  bool removedTrait = false;
  // A stat affix takes precedence if both lists hold the id, so one payment removes one affix.
  if (stat) {
    removedStat = equipRuntime_->TryRemoveAffix(stat);
  } else {
    removedTrait = equipRuntime_->TryRemoveTraitAffix(affixId);
  }
  if (!removedStat && !removedTrait) {
    Message("词条移除失败。");
    return;
  }
  // As in Forge, the change comes before the payment, so a failed removal costs nothing; here the
  // undo puts the held affix back.
  if (!SpendGold(clearAffixGoldCost, "EquipClearAffix")) {
    std::string reason;
    if (removedStat) equipRuntime_->TryRestoreAffix(stat, reason);
    if (removedTrait) equipRuntime_->TryAddTraitAffix(trait, reason);
    Message("扣除金币失败。");
    return;
  }
  ReapplyToWearer();
  RefreshAffixList("");
  Message("词条已移除。");
}

// ---- closing -----------------------------------------------------------------------------------

void EquipUpgradePanel::ReturnStones() {
  ItemGrid* slot = stoneItemGrid.Get();
  InventoryManager* manager = inventoryManager.Get();
  if (slot == nullptr || !slot->gridData || manager == nullptr) return;
  // Stones first, then anything else that was dropped in: the slot is not saved, so nothing may
  // stay in it. What the warehouse cannot take goes to the bag.
  std::vector<std::shared_ptr<InventoryItemData>> entries;
  // Entries are copied out first because the loop below removes them from the very list walked
  // here. The copies also keep them alive between removal and storing.
  for (const auto& entry : slot->gridData->Items()) {
    if (StoneOf(entry.get()) != nullptr) entries.push_back(entry);
  }
  for (const auto& entry : slot->gridData->Items()) {
    if (entry && entry->itemRuntime && entry->itemRuntime->Data() &&
        StoneOf(entry.get()) == nullptr) {
      entries.push_back(entry);
    }
  }
  bool any = false;
  for (const auto& entry : entries) {
    slot->gridData->RemoveItemData(entry);
    const auto& runtime = entry->itemRuntime;
    // The bag is tried only after the warehouse has refused, so an item ends up in one of them,
    // not both.
    if (manager->TryStoreInWarehouse(runtime) || manager->TryStoreInBag(runtime)) {
      any = true;
      continue;
    }
    // Goes back to its former cell, which its own removal has just freed.
    slot->gridData->AddItemData(entry, entry->x, entry->y);
    eng::Log::Warning(
        "[EquipUpgradePanel] No room for an item of the stone slot; it stays there: " +
        runtime->Data()->itemID);
  }
  // If nothing was stored, every entry is back in its place and the views still match the data.
  if (any) slot->BuildFromData(slot->gridData);
}

}  // namespace game
