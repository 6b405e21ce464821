#pragma once

#include <memory>

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace game {

class CharacterAttributePanel;
class InventoryManager;
class InventoryNavigation;
class PlayerManager;
class ResourceService;
class UIKit;
class UIManager;

// The scene wiring of the character screen on the 1080 x 1920 reference canvas: browse and page
// buttons on top, the portrait with name, level, class and the three bars, the six equipment
// slots, the attribute page (fourteen rows in two tables) or the skill page, and at the bottom
// an inventory view whose one grid shows a warehouse page or the bag (the bag alone when
// read-only). Built with the theme's widgets; the item grids come from the item screens' builder.
class CharacterScreen {
 public:
  // What the screen is handed: the roster it browses, the wallet an upgrade is paid from, the
  // inventory its storage view shows and the navigation that view shares with the others.
  struct Services {
    PlayerManager* roster = nullptr;
    ResourceService* wallet = nullptr;
    InventoryManager* inventory = nullptr;
    std::shared_ptr<InventoryNavigation> navigation;
    UIManager* ui = nullptr;  // the panel manager the screen registers with
  };

  // The screen under `layer` (the popup layer), closed once it has started. The item view pool
  // must already be in the scene's pools.
  static CharacterAttributePanel& Build(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                        const Services& services);
};

}  // namespace game
