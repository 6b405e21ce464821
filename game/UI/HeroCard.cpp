#include "game/UI/HeroCard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/StatType.h"
#include "game/UI/RecruitPanelItem.h"
#include "game/UI/UIKit.h"

namespace game {
namespace {

std::string Format(std::string pattern, const std::string& a, const std::string& b = {}) {
  for (const auto& [key, value] : {std::pair<std::string, const std::string&>{"{0}", a},
                                   std::pair<std::string, const std::string&>{"{1}", b}}) {
    for (size_t at = pattern.find(key); at != std::string::npos;
         at = pattern.find(key, at + value.size())) {
      pattern.replace(at, key.size(), value);
    }
  }
  return pattern;
}

bool ApproximatelyEqual(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return false;
  const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                   8 * std::numeric_limits<float>::denorm_min());
  return std::fabs(a - b) < tolerance;
}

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

void HeroCard::Awake() {
  if (!highlightGraphic) highlightGraphic = GetGameObject().GetComponent<eng::Graphic>();
  if (highlightGraphic) highlightGraphic->SetColor(normalColor);
}

void HeroCard::OnEnable() { RefreshCard(); }

void HeroCard::LateUpdate() {
  if (!isDragging_ && NeedsRedraw()) RefreshCard();
}

bool HeroCard::NeedsRedraw() const {
  const std::string id = character ? character->CharacterId() : std::string();
  if (!lastRenderedCharacterId_ || *lastRenderedCharacterId_ != id) return true;
  if (!character) return false;
  return !ApproximatelyEqual(CurrentHealthOf(character.get()), lastRenderedCurrentHealth_) ||
         !ApproximatelyEqual(MaxHealthOf(character.get()), lastRenderedMaxHealth_) ||
         character->Level() != lastRenderedLevel_ ||
         character->RecoveryState() != lastRenderedRecoveryState_;
}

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
    heroNameText->SetText(t && !t->CharacterName.empty() ? t->CharacterName
                                                         : character->CharacterName());
  }
  RecruitPanelItem::DrawPortrait(kit, heroImage.Get(), heroImageSize, t);
  DrawDetails();
  Remember();
}

void HeroCard::DrawDetails() {
  const CharacterRuntime* r = character.get();
  const float maximum = MaxHealthOf(r);
  const float current = CurrentHealthOf(r);
  if (healthBarFill) {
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

std::string HeroCard::RecoveryStateName(CharacterRecoveryState state) {
  return state == CharacterRecoveryState::SeriouslyInjured ? "重伤" : "正常";
}

std::string HeroCard::WholeNumber(float value) {
  return std::to_string(static_cast<long long>(std::nearbyint(value)));
}

}  // namespace game
