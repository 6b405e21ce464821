/*
 * Fills a recruitment row from one template and passes clicks on to a callback. Bind stores both
 * and draws the row from the template, and HandleClick later reads the same two fields. The static
 * helpers keep no row state, so they work without a bound row. Missing widgets are skipped rather
 * than treated as errors.
 */
#include "game/UI/RecruitPanelItem.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/UI/UIKit.h"

namespace game {

// Clearing first leaves this row's handler as the button's sole click listener. The lambda
// captures a raw this, which is why OnDestroy has to clear the button again.
void RecruitPanelItem::Awake() {
  if (eng::Button* button = Button()) {
    button->RemoveAllClickListeners();
    button->AddClickListener([this] { HandleClick(); });
  }
}

void RecruitPanelItem::OnDestroy() {
  if (eng::Button* button = Button()) button->RemoveAllClickListeners();
}

// Looks the button up on the row's own object while the reference is empty and keeps what it
// finds. The result can still be null, so callers check it.
eng::Button* RecruitPanelItem::Button() {
  if (!recruitButton) recruitButton = GetGameObject().GetComponent<eng::Button>();
  return recruitButton.Get();
}

// Both must be set, since calling an empty std::function throws.
void RecruitPanelItem::HandleClick() {
  if (template_ && onRecruit_) onRecruit_(template_);
}

void RecruitPanelItem::Bind(std::shared_ptr<const CharacterStatTemplateSO> characterTemplate,
                            bool canRecruit, const std::string& buttonLabel,
                            RecruitCallback onRecruit) {
  template_ = std::move(characterTemplate);
  onRecruit_ = std::move(onRecruit);
  const CharacterStatTemplateSO* t = template_.get();
  DrawPortrait(kit, portraitRoot.Get(), portraitSize, t);
  if (nameText) nameText->SetText(t ? DisplayName(t) : "-");
  if (classText) classText->SetText(t ? ClassDisplayName(t->ClassId) : "");
  if (costText) costText->SetText(t ? "招募费用: " + std::to_string(t->RecruitCostGold) : "");
  // A blank id means no building is needed, and a null template shows the same text. Id "hall"
  // with level 3 gives "hall Lv.3".
  if (buildingText) {
    buildingText->SetText(!t || IsBlank(t->RecruitRequiredBuildingId)
                              ? "无建筑要求"
                              : t->RecruitRequiredBuildingId + " Lv." +
                                    std::to_string(t->RecruitRequiredBuildingLevel));
  }
  if (eng::Button* button = Button()) {
    if (kit) {
      kit->SetButtonEnabled(*button, canRecruit);
    } else {
      button->SetInteractable(canRecruit);
    }
  }
  if (recruitButtonText) recruitButtonText->SetText(IsBlank(buttonLabel) ? "招募" : buttonLabel);
}

std::string RecruitPanelItem::ClassDisplayName(CharacterClass characterClass) {
  return CharacterClassDisplayName(characterClass, "无职业");
}

// Empty text counts as blank because all_of is true for an empty range. Only ASCII whitespace
// matches, so a full-width space is not blank.
bool RecruitPanelItem::IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  });
}

std::string RecruitPanelItem::DisplayName(const CharacterStatTemplateSO* characterTemplate) {
  if (!characterTemplate) return {};
  return IsBlank(characterTemplate->CharacterName) ? characterTemplate->CharacterID
                                                   : characterTemplate->CharacterName;
}

void RecruitPanelItem::DrawPortrait(UIKit* kit, eng::GameObject* root, float size,
                                    const CharacterStatTemplateSO* characterTemplate) {
  if (!kit || !root) return;
  // Hiding and renaming the old icon keeps it out of sight and frees the name "Portrait" for its
  // replacement, which the next call finds by that name.
  if (eng::GameObject* old = root->FindChild("Portrait")) {
    old->SetActive(false);
    root->GetScene().Destroy(*old);
    old->SetName("PortraitOld");
  }
  if (!characterTemplate) return;
  const std::string name = DisplayName(characterTemplate);
  eng::Image& icon = kit->Icon(*root, "Portrait", characterTemplate->Icon, size, name);
  icon.SetRaycastTarget(false);
  UIKit::Stretch(icon.GetGameObject());
}

}  // namespace game
