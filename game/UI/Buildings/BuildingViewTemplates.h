#pragma once

#include <memory>

#include "engine/core/Vector2.h"
#include "game/Items/ItemData.h"

namespace eng {
class EventSystem;
class GameObject;
class Scene;
}  // namespace eng

namespace game {

class BuildingCatalogSO;
class BuildingDefinitionSO;
class BuildingManager;
class BuildingView;
class InventoryManager;
class UIKit;
class UIManager;

// The base scene's world objects. A building is a card in the world: a panel with its name and
// level, the gold cost and material lines on a world-space canvas, the level picture as a
// sprite, a tap collider over the card and an upgrade button (sprite, collider, click target) at
// its top right, at least the theme's touch target on screen.
class BuildingViewTemplates {
 public:
  // World units per reference pixel with the main camera (orthographic size 5 over 1920).
  static constexpr float kWorldPerPixel = 10.0f / 1920.0f;
  static constexpr float kCardWidth = 500;
  // Four rows fit between the gold display and the main menu's three rows of buttons.
  static constexpr float kCardHeight = 296;
  static constexpr float kTopBand = 166;

  // What the building views read and open; handed to each view before it is enabled.
  struct Services {
    BuildingManager* buildings = nullptr;
    InventoryManager* inventory = nullptr;
    UIManager* ui = nullptr;
    eng::EventSystem* events = nullptr;
  };

  static BuildingView& MakeBuilding(eng::Scene& scene, UIKit& kit, const Services& services,
                                    const std::shared_ptr<BuildingDefinitionSO>& definition,
                                    ItemSubType collectibleSubType, eng::Vector2 worldCenter);
  // Every building of the catalog in two columns under a root "Base", below the top bar.
  static eng::GameObject& MakeBase(eng::Scene& scene, UIKit& kit, const Services& services,
                                   const BuildingCatalogSO& catalog);
  // The world centre of the card at (column, row), rows counted from the top.
  static eng::Vector2 CellCenter(int column, int row);
};

}  // namespace game
