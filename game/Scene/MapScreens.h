#pragma once

#include <memory>

#include "engine/core/Color.h"

namespace eng {
class GameObject;
class IconCache;
class Scene;
}  // namespace eng

namespace game {

class EnemyDatabase;
class InventoryManager;
class InventoryNavigation;
class MapConfigSO;
class MapController;
class MapDescPanel;
class MapEnemyPreviewPanel;
class MapNodeActionPanel;
class MapNodeSearchLootPanel;
class MapSelectionSO;
class MapsPanel;
class UIKit;
class UIManager;

// The scene wiring of an expedition map: the world objects under "MapRoot" (the controller with
// its background, lines, node views and the party token, drawn in that order) and the two map
// screens built with the theme's widgets: the node action bar along the bottom of the Base
// layer and the enemy preview centred on the Popup layer. The map root is built inactive; the
// mode flow activates it (and opens a map) when the player enters an expedition.
class MapScreens {
 public:
  struct Built {
    eng::GameObject* mapRoot = nullptr;
    MapController* controller = nullptr;
    MapNodeActionPanel* actionPanel = nullptr;
    MapEnemyPreviewPanel* preview = nullptr;
    MapNodeSearchLootPanel* lootPanel = nullptr;
  };

  // Node discs and the token in world units; the disc is a comfortable touch target (the
  // theme's minimum at the game's 192 pixels per unit).
  static constexpr float kNodeRadius = 0.34f;

  // The world part alone (the composition root's, before any screen exists): without an icon
  // cache the nodes show their discs only.
  static Built BuildWorld(eng::Scene& scene, const MapConfigSO* config, eng::IconCache* icons,
                          eng::Color haloColor, EnemyDatabase* enemies);
  // The world part and both screens, wired together.
  static Built Build(eng::Scene& scene, UIKit& kit, const MapConfigSO* config,
                     eng::GameObject& baseLayer, eng::GameObject& popupLayer,
                     EnemyDatabase* enemies, InventoryManager* inventory,
                     const std::shared_ptr<InventoryNavigation>& navigation, UIManager* panels);
  static MapNodeActionPanel& BuildActionPanel(eng::Scene& scene, UIKit& kit,
                                              eng::GameObject& layer);
  // Full screen on the layer: the loot grid above the bag (the inventory's), the magnifier and
  // the close button.
  static constexpr int kLootGridWidth = 8;
  static constexpr int kLootGridHeight = 6;
  static MapNodeSearchLootPanel& BuildSearchLootPanel(
      eng::Scene& scene, UIKit& kit, eng::GameObject& layer, InventoryManager* inventory,
      const std::shared_ptr<InventoryNavigation>& navigation, UIManager* panels);
  // The map list (full screen) and the description popup above it, both on the layer and
  // wired together; one card per authored map (none without the list).
  struct Selection {
    MapsPanel* maps = nullptr;
    MapDescPanel* desc = nullptr;
  };
  static Selection BuildSelectionPanels(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                        const MapSelectionSO* selection, UIManager* panels);
  static MapEnemyPreviewPanel& BuildPreview(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                            const MapConfigSO* config, UIManager* panels);
};

}  // namespace game
