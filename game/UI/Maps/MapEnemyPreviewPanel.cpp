/*
 * Shows an encounter's enemies as cards and passes the player's fight or flee choice to callbacks.
 * OnOpen resets the state, reads the context, blocks the map's node input and builds the cards
 * before refreshing the buttons, which depend on whether any card exists. Closing or destroying
 * the panel lifts the block. Both choices pass through CanChoose, and choiceMade_ lets one through
 * per opening; closing afterwards is left to the callback.
 */
#include "game/UI/Maps/MapEnemyPreviewPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/UIAudio.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Maps/MapNodeEncounterRuntime.h"
#include "game/UI/Maps/MapEnemyCardItem.h"
#include "game/UI/Maps/MapFlow.h"

namespace game {

void MapEnemyPreviewPanel::Awake() {
  RegisterSelf();
  BindButtons();
}

// Also run at every opening: buttons wired after the panel woke get their handlers then.
void MapEnemyPreviewPanel::BindButtons() {
  // Without the removal, each reopening would add another handler and one click would fire several
  // times. The handlers capture this directly, so OnDestroy has to remove them.
  if (auto* b = challengeButton.Get()) {
    b->RemoveAllClickListeners();
    b->AddClickListener([this] { OnClickChallenge(); });
  }
  if (auto* b = closeButton.Get()) {
    b->RemoveAllClickListeners();
    b->AddClickListener([this] { Close(); });
  }
  if (auto* b = escapeButton.Get()) {
    b->RemoveAllClickListeners();
    b->AddClickListener([this] { OnClickEscape(); });
  }
}

void MapEnemyPreviewPanel::OnDestroy() {
  // Also lifted here, so a panel destroyed while open does not leave the map's nodes blocked.
  if (auto* map = mapController.Get()) map->SetNodeInputBlocked(false);
  for (auto* b : {challengeButton.Get(), closeButton.Get(), escapeButton.Get()})
    if (b) b->RemoveAllClickListeners();
  DestroyCards();
  UnregisterSelf();
  SlideAnimatedPanel::OnDestroy();
}

std::string MapEnemyPreviewPanel::GetClassDisplayName(CharacterClass classId) {
  return CharacterClassDisplayName(classId, "未知");
}

void MapEnemyPreviewPanel::OnOpen(const PanelContext& context) {
  SlideAnimatedPanel::OnOpen(context);
  BindButtons();
  // Reset before the context is read, so a bare id or an unknown context inherits nothing from the
  // last opening. The map is the exception: it stays until a context brings another.
  challengeHandler_ = nullptr;
  escapeHandler_ = nullptr;
  currentEncounterId_.clear();
  showEscapeButton_ = false;
  showCloseButton_ = true;
  challengeLabel_ = "战斗";
  escapeLabel_ = "逃跑";
  choiceMade_ = false;
  if (const auto* c = std::any_cast<MapEnemyPreviewContext>(&context)) {
    if (c->MapController) mapController = c->MapController;
    currentEncounterId_ = c->EncounterId;
    challengeHandler_ = c->OnChallengeRequested;
    escapeHandler_ = c->OnEscapeRequested;
    showEscapeButton_ = c->ShowEscapeButton;
    showCloseButton_ = c->ShowCloseButton;
    if (!eng::Text::IsBlank(c->ChallengeButtonText)) challengeLabel_ = c->ChallengeButtonText;
    if (!eng::Text::IsBlank(c->EscapeButtonText)) escapeLabel_ = c->EscapeButtonText;
  } else if (const auto* id = std::any_cast<std::string>(&context)) {
    // A bare id brings no callbacks: flee stays hidden and a fight click calls nothing.
    currentEncounterId_ = *id;
  }
  // Comes after the context may have replaced the map, so the block lands on the one in use.
  if (auto* map = mapController.Get()) map->SetNodeInputBlocked(true);
  RebuildCards();
  RefreshButtons();
}

void MapEnemyPreviewPanel::OnClose() {
  SlideAnimatedPanel::OnClose();
  if (auto* map = mapController.Get()) map->SetNodeInputBlocked(false);
  DestroyCards();
}

void MapEnemyPreviewPanel::DestroyCards() {
  for (const auto& card : runtimeCards_)
    if (auto* c = card.Get()) GetScene().Destroy(c->GetGameObject());
  runtimeCards_.clear();
}

void MapEnemyPreviewPanel::RebuildCards() {
  // Old cards go first, so each early return below leaves none, which RefreshButtons reads as no
  // fight to offer.
  DestroyCards();
  auto* map = mapController.Get();
  if (!map || eng::Text::IsBlank(currentEncounterId_)) return;
  std::shared_ptr<MapNodeEncounterRuntime> encounter;
  if (!map->TryGetEncounter(currentEncounterId_, encounter) || encounter->enemies.empty()) return;
  if (!cardRoot || !cardPrefab) {
    eng::Log::Warning("[MapEnemyPreviewPanel] cardRoot or cardPrefab is not assigned.");
    return;
  }
  for (const auto& enemy : encounter->enemies) {
    if (!enemy) continue;
    std::shared_ptr<CharacterStatTemplateSO> characterTemplate;
    // The template may be missing; the card then relies on the enemy's own data and the defaults.
    if (auto* db = enemyDatabase.Get()) characterTemplate = db->GetById(enemy->characterId);
    MapEnemyCardItem* card = cardPrefab(*cardRoot);
    if (!card) continue;
    card->Bind(
        enemy.get(), characterTemplate.get(),
        GetClassDisplayName(characterTemplate ? characterTemplate->ClassId : CharacterClass::None),
        defaultPortrait, defaultEnemyName, defaultClassName);
    runtimeCards_.emplace_back(*card);
  }
}

void MapEnemyPreviewPanel::RefreshButtons() {
  const bool hasCards = !runtimeCards_.empty();
  const bool hasId = !eng::Text::IsBlank(currentEncounterId_);
  if (auto* b = challengeButton.Get()) b->SetInteractable(hasCards && hasId);
  if (auto* b = escapeButton.Get()) {
    b->GetGameObject().SetActive(showEscapeButton_);
    // Flee needs a callback as well as the flag, cards and an id.
    b->SetInteractable(showEscapeButton_ && escapeHandler_ && hasCards && hasId);
  }
  // Without a fight to offer, the player needs a way out.
  if (auto* b = closeButton.Get()) b->GetGameObject().SetActive(showCloseButton_ || !hasCards);
  SetButtonLabel(challengeButton.Get(), challengeButtonText.Get(), challengeLabel_);
  SetButtonLabel(escapeButton.Get(), escapeButtonText.Get(), escapeLabel_);
}

void MapEnemyPreviewPanel::SetButtonLabel(eng::Button* button, eng::TextLabel* explicitLabel,
                                          const std::string& text) {
  eng::TextLabel* label = explicitLabel;
  // A wired label wins; otherwise the button's own label is looked up.
  if (!label && button)
    label = button->GetGameObject().GetComponentInChildren<eng::TextLabel>(true);
  if (label) label->SetText(text);
}

// Refuses a second choice, a blank id, and a choice while the map is resolving a result. Having no
// map does not refuse.
bool MapEnemyPreviewPanel::CanChoose() const {
  if (choiceMade_ || eng::Text::IsBlank(currentEncounterId_)) return false;
  auto* map = mapController.Get();
  return !(map && map->IsResolvingMapResult());
}

void MapEnemyPreviewPanel::OnClickChallenge() {
  UIAudio::PlayClick();
  if (!CanChoose()) return;
  // The handler and id are copied because the call may reopen this panel, and OnOpen clears both
  // members. The flag is set before the call so a click made during it is refused; without a
  // handler it stays unset.
  if (auto handler = challengeHandler_) {
    choiceMade_ = true;
    const std::string id = currentEncounterId_;
    handler(id);
  }
}

void MapEnemyPreviewPanel::OnClickEscape() {
  UIAudio::PlayClick();
  if (!CanChoose()) return;
  if (auto handler = escapeHandler_) {
    // The flag is shared with fighting, so whichever is chosen first shuts out the other until the
    // next opening.
    choiceMade_ = true;
    const std::string id = currentEncounterId_;
    handler(id);
  }
}

}  // namespace game
