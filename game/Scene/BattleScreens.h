#pragma once

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace game {

class BattleHUDPanel;
class BattleResultPanel;
class BattleStartPromptPanel;
class UIKit;

// The scene wiring of the battle screens on the 1080 x 1920 reference canvas: the HUD (a bar at
// the foot of the screen with the escape chance, the cooldown and the escape button), the start
// banner and the result card. Build inside eng::Scene::Build, so the panels wake wired.
class BattleScreens {
 public:
  struct Built {
    BattleHUDPanel* hud = nullptr;
    BattleStartPromptPanel* startPrompt = nullptr;
    BattleResultPanel* result = nullptr;
  };

  static Built Build(eng::Scene& scene, UIKit& kit, eng::GameObject& baseLayer,
                     eng::GameObject& popupLayer, eng::GameObject& overlayLayer);
  static BattleHUDPanel& BuildHud(eng::Scene& scene, UIKit& kit, eng::GameObject& layer);
  static BattleStartPromptPanel& BuildStartPrompt(eng::Scene& scene, UIKit& kit,
                                                  eng::GameObject& layer);
  static BattleResultPanel& BuildResultPanel(eng::Scene& scene, UIKit& kit, eng::GameObject& layer);
};

}  // namespace game
