#pragma once

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace game {

class MapConfigSO;
class MapController;
class MapEnemyPreviewPanel;
class MapNodeActionPanel;
class UIKit;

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
  };

  // Node discs and the token in world units; the disc is a comfortable touch target (the
  // theme's minimum at the game's 192 pixels per unit).
  static constexpr float kNodeRadius = 0.34f;

  static Built Build(eng::Scene& scene, UIKit& kit, const MapConfigSO* config,
                     eng::GameObject& baseLayer, eng::GameObject& popupLayer);
  static MapNodeActionPanel& BuildActionPanel(eng::Scene& scene, UIKit& kit,
                                              eng::GameObject& layer);
  static MapEnemyPreviewPanel& BuildPreview(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                            const MapConfigSO* config);
};

}  // namespace game
