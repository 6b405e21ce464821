/*
 * Draws one character's card and carries it through a drag between slots. SetData and RefreshCard
 * both end in DrawDetails, and RefreshCard then remembers the drawn values, which NeedsRedraw
 * compares in LateUpdate so that an unchanged card costs no redraw. A drag depends on the parent
 * and index saved in OnBeginDrag: OnEndDrag, SnapBackToOriginalSlot and CreatePlaceholder all work
 * from that saved slot. If a placeholder exists, its position overrides the saved index when the
 * card goes back.
 */
#include "game/UI/HeroCard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/CharacterStats.h"
#include "game/Common/StatType.h"
#include "game/UI/RecruitPanelItem.h"
#include "game/UI/TeamPanel.h"
#include "game/UI/UIKit.h"

namespace game {
namespace {

// Fills "{0}" with a, then "{1}" with b, at every occurrence: "{0}/{1}" with "35" and "80" gives
// "35/80". Without b, a "{1}" in the pattern is replaced by nothing. The second pass also runs
// over the text inserted by the first.
std::string Format(std::string pattern, const std::string& a, const std::string& b = {}) {
  for (const auto& [key, value] : {std::pair<std::string, const std::string&>{"{0}", a},
                                   std::pair<std::string, const std::string&>{"{1}", b}}) {
    // The search resumes behind the inserted value, so a value that itself contains the key cannot
    // make the loop run forever.
    for (size_t at = pattern.find(key); at != std::string::npos;
         at = pattern.find(key, at + value.size())) {
      pattern.replace(at, key.size(), value);
    }
  }
  return pattern;
}

// Relative comparison: the tolerance is a millionth of the larger magnitude, so around 100 a
// difference below about 0.0001 counts as equal. NaN equals nothing, not even NaN, which
// ResetRenderedState relies on to force a redraw.
bool ApproximatelyEqual(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return false;
  // The tiny floor lets two zeros compare equal; with a tolerance of 0 the strict less-than would
  // fail.
  const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                   8 * std::numeric_limits<float>::denorm_min());
  return std::fabs(a - b) < tolerance;
}

// Gives 0 when the runtime, its stats or the stat is missing; DrawDetails then shows an empty bar
// instead of dividing.
float MaxHealthOf(const CharacterRuntime* runtime) {
  const CharacterStats* stats = runtime ? runtime->Stats() : nullptr;
  const CharacterStat* stat = stats ? stats->GetStat(StatType::MaxHealth) : nullptr;
  return stat ? stat->GetValue() : 0.f;
}

float CurrentHealthOf(const CharacterRuntime* runtime) {
  const CharacterStats* stats = runtime ? runtime->Stats() : nullptr;
  return stats ? stats->CurrentHealth : 0.f;
}

}  // namespace

HeroCard& HeroCard::Build(UIKit& kit, eng::GameObject& parent) {
  const UITheme& t = kit.Theme();
  eng::Image& back = kit.Panel(parent, "HeroCard", UIKit::PanelStyle::Slot);
  eng::GameObject& c = back.GetGameObject();
  UIKit::PlaceCentered(c, {0, 0}, {kWidth, kHeight});
  auto& card = c.AddComponent<HeroCard>();
  card.kit = &kit;
  card.highlightGraphic = &back;
  card.previewHighlightColor = t.palette.success;
  // Leaves 8 units of margin inside the edge on both sides, matching the x offset the labels and
  // the bar start at.
  const float inner = kWidth - 2 * t.edgeWidth - 16;
  const auto label = [&](const char* name, UITheme::TextRole role, float y, float h,
                         eng::Color colour) -> eng::TextLabel& {
    eng::TextLabel& l = kit.Label(c, name, "", role);
    UIKit::PlaceTopLeft(l.GetGameObject(), {t.edgeWidth + 8, y}, {inner, h});
    l.SetAlignment(eng::TextAnchor::MiddleCenter);
    l.SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
    l.SetRaycastTarget(false);
    l.SetColor(colour);
    return l;
  };
  eng::GameObject& portrait = c.GetScene().CreateUIObject("Portrait", c);
  // Centred across the card: (230 - 120) / 2 puts the left side at 55 with the default image size.
  UIKit::PlaceTopLeft(portrait, {(kWidth - card.heroImageSize) / 2, 14},
                      {card.heroImageSize, card.heroImageSize});
  card.heroImage = &portrait;
  card.heroNameText = &label("Name", UITheme::TextRole::Body, 138, 56, t.palette.text);
  // Level and class share one box at the same height; left and right alignment keep the two texts
  // apart.
  card.levelText = &label("Level", UITheme::TextRole::Small, 192, 42, t.palette.accent);
  card.levelText->SetAlignment(eng::TextAnchor::MiddleLeft);
  card.classText = &label("Class", UITheme::TextRole::Small, 192, 42, t.palette.mutedText);
  card.classText->SetAlignment(eng::TextAnchor::MiddleRight);
  eng::Image& fill = kit.Bar(c, "HealthBar", 0, t.palette.success);
  // Bar returns the fill image, so the bar object that has to be placed is looked up by its name.
  eng::GameObject* bar = c.FindChild("HealthBar");
  if (bar) UIKit::PlaceTopLeft(*bar, {t.edgeWidth + 8, 278}, {inner, 18});
  card.healthBarFill = &fill;
  card.healthText = &label("Health", UITheme::TextRole::Small, 294, 40, t.palette.text);
  card.stateText = &label("State", UITheme::TextRole::Small, 234, 40, t.palette.mutedText);
  // Comes after the wiring because Awake reads highlightGraphic: it finds the back image already
  // set and gives it normalColor.
  card.Awake();
  return card;
}

void HeroCard::Awake() {
  rectTransform_ = GetGameObject().GetTransformAs<eng::RectTransform>();
  // Dragging needs the group to switch raycasts off, so one is added when the object has none.
  canvasGroup_ = &GetGameObject().GetOrAddComponent<eng::CanvasGroup>();
  if (!highlightGraphic) highlightGraphic = GetGameObject().GetComponent<eng::Graphic>();
  if (highlightGraphic) highlightGraphic->SetColor(normalColor);
}

void HeroCard::OnEnable() { RefreshCard(); }

void HeroCard::LateUpdate() {
  if (!isDragging_ && NeedsRedraw()) RefreshCard();
}

// An unset id means nothing was remembered yet, so the first check asks for a draw. Without a
// character the id to compare is empty, which matches what ResetRenderedState stores, so an empty
// card is not redrawn every frame.
bool HeroCard::NeedsRedraw() const {
  const std::string id = character ? character->CharacterId() : std::string();
  if (!lastRenderedCharacterId_ || *lastRenderedCharacterId_ != id) return true;
  if (!character) return false;
  return !ApproximatelyEqual(CurrentHealthOf(character.get()), lastRenderedCurrentHealth_) ||
         !ApproximatelyEqual(MaxHealthOf(character.get()), lastRenderedMaxHealth_) ||
         character->Level() != lastRenderedLevel_ ||
         character->RecoveryState() != lastRenderedRecoveryState_;
}

// With a runtime this is a full refresh. With null it also clears the name and portrait, which
// RefreshCard leaves untouched when there is no character.
void HeroCard::SetData(std::shared_ptr<CharacterRuntime> runtime) {
  character = std::move(runtime);
  if (character) {
    RefreshCard();
    return;
  }
  ResetRenderedState();
  if (heroNameText) heroNameText->SetText("");
  RecruitPanelItem::DrawPortrait(kit, heroImage.Get(), heroImageSize, nullptr);
  DrawDetails();
}

void HeroCard::RefreshCard() {
  if (!character) {
    ResetRenderedState();
    DrawDetails();
    return;
  }
  const CharacterStatTemplateSO* t = character->Template().get();
  if (heroNameText) {
    // The template's name wins; the runtime's own name is used when there is no template or its
    // name is empty.
    heroNameText->SetText(t && !t->CharacterName.empty() ? t->CharacterName
                                                         : character->CharacterName());
  }
  RecruitPanelItem::DrawPortrait(kit, heroImage.Get(), heroImageSize, t);
  DrawDetails();
  // Last, so that the remembered values describe what has just been drawn.
  Remember();
}

// Also draws the empty card: without a character it shows health 0 of 0, an empty bar, class None,
// level 0 and the normal state.
void HeroCard::DrawDetails() {
  const CharacterRuntime* r = character.get();
  const float maximum = MaxHealthOf(r);
  const float current = CurrentHealthOf(r);
  if (healthBarFill) {
    // 45 of 60 fills 0.75 of the bar. Health above the maximum is held at a full bar, and a
    // maximum of 0 gives an empty one without a division.
    UIKit::SetBarFraction(*healthBarFill,
                          maximum > 0 ? std::clamp(current / maximum, 0.f, 1.f) : 0.f);
  }
  if (healthText)
    healthText->SetText(Format(healthFormat, WholeNumber(current), WholeNumber(maximum)));
  const CharacterStatTemplateSO* t = r ? r->Template().get() : nullptr;
  if (classText) {
    classText->SetText(RecruitPanelItem::ClassDisplayName(t ? t->ClassId : CharacterClass::None));
  }
  if (levelText) levelText->SetText(Format(levelFormat, std::to_string(r ? r->Level() : 0)));
  if (stateText) {
    stateText->SetText(RecoveryStateName(r ? r->RecoveryState() : CharacterRecoveryState::Normal));
  }
}

void HeroCard::Remember() {
  lastRenderedCharacterId_ = character ? character->CharacterId() : std::string();
  lastRenderedCurrentHealth_ = CurrentHealthOf(character.get());
  lastRenderedMaxHealth_ = MaxHealthOf(character.get());
  lastRenderedLevel_ = character ? character->Level() : 0;
  lastRenderedRecoveryState_ =
      character ? character->RecoveryState() : CharacterRecoveryState::Normal;
}

// Stores values that the next character cannot match: NaN differs from every health value, so even
// a character with an empty id gets drawn. The id becomes empty rather than unset, which keeps
// NeedsRedraw false while the card has no character.
void HeroCard::ResetRenderedState() {
  lastRenderedCharacterId_ = std::string();
  lastRenderedCurrentHealth_ = std::numeric_limits<float>::quiet_NaN();
  lastRenderedMaxHealth_ = std::numeric_limits<float>::quiet_NaN();
  lastRenderedLevel_ = std::numeric_limits<int32_t>::min();
  lastRenderedRecoveryState_ = CharacterRecoveryState::Normal;
}

void HeroCard::SetPreviewHighlighted(bool highlighted) {
  if (highlightGraphic)
    highlightGraphic->SetColor(highlighted ? previewHighlightColor : normalColor);
}

void HeroCard::SetOwner(TeamPanel* panel) { teamPanel = panel; }

void HeroCard::OnPointerClick(const eng::PointerEventData& data) {
  // A click arriving during a drag must not open the character screen, and only button 0 counts.
  if (isDragging_ || data.button != 0) return;
  if (TeamPanel* owner = teamPanel.Get()) owner->OnHeroCardClicked(this);
}

void HeroCard::OnBeginDrag(const eng::PointerEventData&) {
  eng::RectTransform* rect = rectTransform_.Get();
  if (!rect) return;
  isDragging_ = true;
  // Parent and index are read before the card is lifted, since SetParent changes both.
  originalParent_ = rect->Parent();
  originalSiblingIndex_ = rect->SiblingIndex();
  // Cleared first so that a card without a canvas above it does not use the scale of an earlier
  // drag; such a card stays under its parent while it moves.
  rootCanvas_.Reset();
  if (eng::Canvas* canvas = GetGameObject().GetComponentInParent<eng::Canvas>(true)) {
    rootCanvas_ = &canvas->RootCanvas();
    rect->SetParent(&rootCanvas_->GetTransform(), true);
  }
  if (canvasGroup_) canvasGroup_->SetBlocksRaycasts(false);
}

void HeroCard::OnDrag(const eng::PointerEventData& data) {
  eng::RectTransform* rect = rectTransform_.Get();
  if (!isDragging_ || !rect) return;
  const float scale = rootCanvas_ ? rootCanvas_->ScaleFactor() : 1.f;
  // The pointer delta is divided by the canvas scale to keep the card under the pointer: a delta
  // of 30 at scale 1.5 moves it by 20. A scale of 0 or less counts as 1.
  rect->SetAnchoredPosition(rect->AnchoredPosition() + data.delta / (scale > 0 ? scale : 1.f));
  if (TeamPanel* owner = teamPanel.Get()) owner->OnHeroCardDragging(this, &data);
}

void HeroCard::OnEndDrag(const eng::PointerEventData& data) {
  if (!isDragging_) return;
  // The card returns to its slot and stops counting as dragged before the panel is called, so the
  // panel's handlers see a card at rest.
  RestoreToOriginalSlot(false);
  if (canvasGroup_) canvasGroup_->SetBlocksRaycasts(true);
  isDragging_ = false;
  // A copy, so both calls go to the same panel even if teamPanel changes during the first. Once
  // the panel has taken the drop, no member of the card is used any more.
  const eng::Ref<TeamPanel> owner = teamPanel;
  if (owner) owner->ClearDragPreviewTarget(this);
  // The panel places the cards itself when it takes the drop.
  if (!owner || !owner->OnHeroCardDragEnd(this, &data)) SnapBackToOriginalSlot();
}

// Restores again because the panel may have moved the card or changed its saved slot before
// refusing, then rebuilds the parent's layout at once.
void HeroCard::SnapBackToOriginalSlot() {
  RestoreToOriginalSlot(false);
  if (auto* parent = eng::RectTransform::Of(originalParent_.Get()))
    eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*parent);
}

// Does nothing when no slot was ever saved or its parent is gone.
void HeroCard::RestoreToOriginalSlot(bool keepPlaceholder) {
  eng::Transform* parent = originalParent_.Get();
  if (!parent) return;
  // The card takes part in the layout again unless the spacer goes on holding its place; both at
  // once would take the room twice.
  if (auto* element = GetGameObject().GetComponent<eng::LayoutElement>())
    element->SetIgnoreLayout(keepPlaceholder);
  eng::Transform& self = GetTransform();
  self.SetParent(parent, false);
  int index = originalSiblingIndex_;
  // A spacer at index 2 gives the card index 2, or 3 when the spacer is kept. It is read after
  // SetParent, so it reflects the parent's current children.
  if (eng::GameObject* spacer = placeholder_.Get())
    index = spacer->GetTransform().SiblingIndex() + (keepPlaceholder ? 1 : 0);
  // Siblings may have gone since the card was lifted, so the saved index is limited to the child
  // count.
  self.SetSiblingIndex(std::clamp(index, 0, parent->ChildCount()));
  if (eng::RectTransform* rect = rectTransform_.Get()) rect->SetAnchoredPosition({0, 0});
  if (!keepPlaceholder) ReleasePlaceholder();
}

// Moves the card only; the saved original slot and any placeholder stay as they are.
void HeroCard::PlaceIntoSlot(eng::Transform* parent, int siblingIndex) {
  if (!parent) return;
  eng::Transform& self = GetTransform();
  self.SetParent(parent, false);
  self.SetSiblingIndex(std::clamp(siblingIndex, 0, parent->ChildCount()));
  if (eng::RectTransform* rect = rectTransform_.Get()) rect->SetAnchoredPosition({0, 0});
}

// Gives the centre of the spacer's rectangle in world space, whatever its pivot, or the card's own
// position when there is no spacer.
eng::Vector3 HeroCard::GetPlaceholderWorldPosition() const {
  const eng::GameObject* spacer = placeholder_.Get();
  const auto* rect = spacer ? spacer->GetTransformAs<eng::RectTransform>() : nullptr;
  if (!rect) return GetTransform().Position();
  const eng::Rect r = rect->GetRect();
  return rect->TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
}

void HeroCard::CreatePlaceholder() {
  eng::Transform* parent = originalParent_.Get();
  eng::RectTransform* rect = rectTransform_.Get();
  if (!parent || !rect) return;
  // Drops an earlier spacer first, so a card has one at the most.
  ReleasePlaceholder();
  eng::GameObject& spacer =
      GetScene().CreateUIObject(GetGameObject().Name() + "_Placeholder", parent);
  // The spacer is already a child here, so the last valid index is the child count minus one.
  spacer.GetTransform().SetSiblingIndex(
      std::clamp(originalSiblingIndex_, 0, parent->ChildCount() - 1));
  const eng::Rect size = rect->GetRect();
  // Minimum and preferred size both equal the card's and flexible size is 0, so the layout neither
  // shrinks nor stretches the gap.
  auto& element = spacer.AddComponent<eng::LayoutElement>();
  element.SetPreferredWidth(size.width);
  element.SetMinWidth(size.width);
  element.SetPreferredHeight(size.height);
  element.SetMinHeight(size.height);
  element.SetFlexibleWidth(0);
  element.SetFlexibleHeight(0);
  GetGameObject().GetOrAddComponent<eng::LayoutElement>().SetIgnoreLayout(true);
  placeholder_ = &spacer;
}

void HeroCard::ReleasePlaceholder() {
  if (eng::GameObject* spacer = placeholder_.Get()) GetScene().Destroy(*spacer);
  placeholder_.Reset();
}

void HeroCard::SetOriginalSlot(eng::Transform& parent, int siblingIndex) {
  originalParent_ = &parent;
  originalSiblingIndex_ = siblingIndex;
}

// Any state other than SeriouslyInjured reads as normal.
std::string HeroCard::RecoveryStateName(CharacterRecoveryState state) {
  return state == CharacterRecoveryState::SeriouslyInjured ? "重伤" : "正常";
}

// In the default rounding mode 2.5 gives "2" and 3.5 gives "4".
std::string HeroCard::WholeNumber(float value) {
  return std::to_string(static_cast<long long>(std::nearbyint(value)));
}

}  // namespace game
