/*
 * Fills a panel with one button per map action and keeps its party and close buttons wired.
 * Showing it stores the click handler, replaces the buttons and then activates the root; a click
 * passes that button's action to whichever handler is stored at that moment. Hiding just
 * deactivates the root, so buttons and handlers stay in place. Hiding the button row is separate
 * and leaves the root active. The party button depends on both that row flag and a stored party
 * handler, so a change to either refreshes it.
 */
#include "game/UI/Maps/MapNodeActionPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/Audio/UIAudio.h"
#include "game/UI/Maps/MapNodeActionButton.h"

namespace game {

void MapNodeActionPanel::Awake() {
  if (!root) root = &GetGameObject();
  BindButtons();
  // Waking at the first showing keeps a party handler handed over before.
  RefreshTeamButton(buttonsVisible_);
}

// Also run when shown: buttons wired after the panel woke get their handlers then. Removing
// every listener first keeps a handler from doubling.
void MapNodeActionPanel::BindButtons() {
  if (auto* close = closeButton.Get()) {
    close->RemoveAllClickListeners();
    close->AddClickListener([this] { HandleCloseButtonClicked(); });
  }
  if (auto* team = teamButton.Get()) {
    team->RemoveAllClickListeners();
    team->AddClickListener([this] { HandleTeamButtonClicked(); });
  }
}

void MapNodeActionPanel::OnDestroy() {
  if (auto* close = closeButton.Get()) close->RemoveAllClickListeners();
  if (auto* team = teamButton.Get()) team->RemoveAllClickListeners();
}

// Reads the root's own active flag, so an inactive parent does not count; without a root the
// answer is false.
bool MapNodeActionPanel::IsShown() const {
  auto* r = root.Get();
  return r && r->ActiveSelf();
}

void MapNodeActionPanel::Show(const MapNodeActionList& actions, ActionHandler onActionClicked) {
  // The panel is built hidden, so the first showing can come before it ever woke.
  if (!root) root = &GetGameObject();
  actionClickHandler_ = std::move(onActionClicked);
  BindButtons();
  // Undoes an earlier SetButtonsVisible(false). It has to be set before the root is activated,
  // because a first activation can run Awake, which reads this flag for the party button.
  buttonsVisible_ = true;
  if (auto* row = buttonRoot.Get()) row->GetGameObject().SetActive(true);
  RebuildButtons(actions);
  RefreshTeamButton(true);
  if (auto* r = root.Get()) r->SetActive(true);
}

void MapNodeActionPanel::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
}

void MapNodeActionPanel::SetButtonsVisible(bool visible) {
  buttonsVisible_ = visible;
  for (const auto& b : runtimeButtons_)
    if (auto* button = b.Get()) button->GetGameObject().SetActive(visible);
  // The row goes too, so the panel's layout closes up around what stays.
  if (auto* row = buttonRoot.Get()) row->GetGameObject().SetActive(visible);
  RefreshTeamButton(visible);
}

// An empty handler hides the party button. A handler given while the row is hidden is stored, and
// the button appears when the row is shown again.
void MapNodeActionPanel::SetTeamButtonHandler(std::function<void()> handler) {
  teamClickHandler_ = std::move(handler);
  BindButtons();
  RefreshTeamButton(buttonsVisible_);
}

void MapNodeActionPanel::RefreshTeamButton(bool buttonsVisible) {
  if (auto* team = teamButton.Get())
    team->GetGameObject().SetActive(buttonsVisible && static_cast<bool>(teamClickHandler_));
}

void MapNodeActionPanel::RebuildButtons(const MapNodeActionList& actions) {
  eng::Scene& scene = GetScene();
  // The old buttons go before the checks below, so each early return leaves the panel empty rather
  // than showing the previous node's actions.
  for (const auto& b : runtimeButtons_)
    if (auto* button = b.Get()) scene.Destroy(button->GetGameObject());
  runtimeButtons_.clear();
  if (!buttonPrefab) {
    eng::Log::Warning("[MapNodeActionPanel] RebuildButtons skipped: buttonPrefab is not assigned.");
    return;
  }
  if (!buttonRoot) {
    eng::Log::Warning("[MapNodeActionPanel] RebuildButtons skipped: buttonRoot is not assigned.");
    return;
  }
  if (actions.empty()) {
    eng::Log::Warning(
        "[MapNodeActionPanel] RebuildButtons produced 0 buttons: actionConfigs is empty.");
    return;
  }
  for (const auto& config : actions) {
    if (!config) continue;
    MapNodeActionButton* button = buttonPrefab(*buttonRoot);
    if (!button) continue;
    // The click callback shares ownership of the config, so the action stays valid after the
    // caller's list is gone.
    std::shared_ptr<const MapNodeActionConfig> held = config;
    button->Bind(GetActionDisplayLabel(config.get()), config->enabledByDefault,
                 GetButtonSprite(config.get()), [this, held] {
                   // The handler may replace this panel's buttons; run a copy.
                   if (auto handler = actionClickHandler_) handler(*held);
                 });
    runtimeButtons_.emplace_back(*button);
  }
  if (runtimeButtons_.empty())
    eng::Log::Warning(
        "[MapNodeActionPanel] RebuildButtons ended with 0 runtime buttons (configs may all be "
        "null).");
}

// Matching is case-sensitive and ignores outer spaces: " Search " gives "搜索", while an unlisted "
// Rest " comes back with its spaces.
std::string MapNodeActionPanel::GetActionDisplayLabel(const MapNodeActionConfig* config) {
  if (!config) return "";
  if (eng::Text::IsBlank(config->buttonText)) return GetActionTypeDisplayName(config->actionType);
  const std::string trimmed = eng::Text::Trim(config->buttonText);
  if (trimmed == "Search") return "搜索";
  if (trimmed == "Search Loot") return "战利品";
  if (trimmed == "Known Enemy") return "敌人";
  if (trimmed == "Random Event") return "事件";
  if (trimmed == "Evacuate") return "撤离";
  return config->buttonText;
}

std::string MapNodeActionPanel::GetActionTypeDisplayName(MapNodeActionType actionType) {
  switch (actionType) {
    case MapNodeActionType::Search:
      return "搜索";
    case MapNodeActionType::KnownEnemy:
      return "敌人";
    case MapNodeActionType::RandomEvent:
      return "事件";
    case MapNodeActionType::Evacuate:
      return "撤离";
  }
  // A value outside the four cases shows as its number, so 99 gives "99".
  return std::to_string(static_cast<int32_t>(actionType));
}

bool MapNodeActionPanel::IsSearchLootAction(const MapNodeActionConfig* config) {
  return config && config->actionType == MapNodeActionType::Search &&
         eng::Text::Trim(config->buttonText) == "Search Loot";
}

// Goes from the most specific picture to the default, skipping unset ones. An opened loot action
// tries the opened loot picture, the loot picture, the searched picture, the first table entry
// with a picture for its type, then the default. A null config is looked up as a Search, and the
// result may be null.
std::shared_ptr<eng::Sprite> MapNodeActionPanel::GetButtonSprite(
    const MapNodeActionConfig* config) const {
  if (IsSearchLootAction(config)) {
    if (config->openedOnce && openedSearchLootButtonSprite) return openedSearchLootButtonSprite;
    if (searchLootButtonSprite) return searchLootButtonSprite;
  }
  if (config && config->actionType == MapNodeActionType::Search && config->openedOnce &&
      searchedButtonSprite)
    return searchedButtonSprite;
  const MapNodeActionType type = config ? config->actionType : MapNodeActionType::Search;
  for (const auto& entry : actionButtonSprites)
    if (entry.actionType == type && entry.sprite) return entry.sprite;
  return defaultButtonSprite;
}

void MapNodeActionPanel::HandleTeamButtonClicked() {
  UIAudio::PlayClick();
  // Runs a copy, since the handler may replace itself through SetTeamButtonHandler while it is
  // running.
  if (auto handler = teamClickHandler_) handler();
}

void MapNodeActionPanel::HandleCloseButtonClicked() {
  UIAudio::PlayClosePanel();
  Hide();
}

}  // namespace game
