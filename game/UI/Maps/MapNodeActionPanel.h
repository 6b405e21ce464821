#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/Maps/MapNodeActionPanelBase.h"

namespace eng {
class Button;
class GameObject;
class Sprite;
class Transform;
}  // namespace eng

namespace game {

class MapNodeActionButton;

// The picture of an action type's button.
struct ActionButtonSpriteEntry {
  MapNodeActionType actionType = MapNodeActionType::Search;
  std::shared_ptr<eng::Sprite> sprite;
};

// The current node's actions as one button each, plus a party button (shown only with a
// handler, and hidden with the action buttons while the party walks) and a close button.
// Shown and hidden by activating `root`; each Show replaces every button.
class MapNodeActionPanel : public MapNodeActionPanelBase {
 public:
  using ButtonFactory = std::function<MapNodeActionButton*(eng::Transform& parent)>;

  eng::Ref<eng::GameObject> root;
  eng::Ref<eng::Transform> buttonRoot;
  ButtonFactory buttonPrefab;
  eng::Ref<eng::Button> teamButton;
  eng::Ref<eng::Button> closeButton;
  std::shared_ptr<eng::Sprite> defaultButtonSprite;
  std::shared_ptr<eng::Sprite> searchLootButtonSprite;
  std::shared_ptr<eng::Sprite> searchedButtonSprite;
  std::shared_ptr<eng::Sprite> openedSearchLootButtonSprite;
  std::vector<ActionButtonSpriteEntry> actionButtonSprites;

  void Awake() override;
  void OnDestroy() override;

  void Show(const MapNodeActionList& actions, ActionHandler onActionClicked) override;
  void Hide() override;
  void SetButtonsVisible(bool visible) override;
  void SetTeamButtonHandler(std::function<void()> handler) override;

  // The Chinese label of an action: built-in English texts are translated, others shown as
  // authored; a blank text gives the type's name.
  static std::string GetActionDisplayLabel(const MapNodeActionConfig* config);
  static std::string GetActionTypeDisplayName(MapNodeActionType actionType);
  static bool IsSearchLootAction(const MapNodeActionConfig* config);
  std::shared_ptr<eng::Sprite> GetButtonSprite(const MapNodeActionConfig* config) const;

  const std::vector<eng::Ref<MapNodeActionButton>>& RuntimeButtons() const {
    return runtimeButtons_;
  }
  bool IsShown() const;

 private:
  void BindButtons();
  void RebuildButtons(const MapNodeActionList& actions);
  void RefreshTeamButton(bool buttonsVisible);
  void HandleTeamButtonClicked();
  void HandleCloseButtonClicked();

  std::vector<eng::Ref<MapNodeActionButton>> runtimeButtons_;
  ActionHandler actionClickHandler_;
  std::function<void()> teamClickHandler_;
  bool buttonsVisible_ = true;
};

}  // namespace game
