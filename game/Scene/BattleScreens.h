#pragma once

#include "game/Common/DrawOrder.h"

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace game {

class BattleHUDPanel;
class BattleManager;
class BattleResultPanel;
class BattleStartPromptPanel;
class UIKit;
class UIManager;
class UITheme;

// The scene wiring of the battle screens on the 1080 x 1920 reference canvas: the HUD (a bar at
// the foot of the screen with the escape chance, the cooldown and the escape button), the start
// banner and the result card; and the battle root, whose opaque backdrop covers the map (which
// stays active through a battle, so that its countdown runs) under the field's tiles and the
// units.
// Build inside eng::Scene::Build, so the panels wake wired.
class BattleScreens {
 public:
  struct Built {
    BattleHUDPanel* hud = nullptr;
    BattleStartPromptPanel* startPrompt = nullptr;
    BattleResultPanel* result = nullptr;
    eng::GameObject* battleRoot = nullptr;
  };

  // Sorting orders of the world: every map view draws below the backdrop, every unit above it.
  static constexpr int kBackdropSortingOrder = DrawOrder::kBattleBackdrop;
  static constexpr int kFieldSortingOrder = DrawOrder::kBattleField;
  static constexpr int kUnitSortingOrder = DrawOrder::kUnit;

  // The HUD's bar: its height, and its top edge above the foot of the screen (reference units).
  static float HudHeight(const UITheme& theme);
  static float HudTop(const UITheme& theme);

  // The field, the camera's framing and the HUD follow `battle`.
  static Built Build(eng::Scene& scene, UIKit& kit, eng::GameObject& baseLayer,
                     eng::GameObject& popupLayer, eng::GameObject& overlayLayer,
                     BattleManager* battle, UIManager* panels);
  static BattleHUDPanel& BuildHud(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                  UIManager* panels);
  static BattleStartPromptPanel& BuildStartPrompt(eng::Scene& scene, UIKit& kit,
                                                  eng::GameObject& layer, UIManager* panels);
  static BattleResultPanel& BuildResultPanel(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                             UIManager* panels);
  // Inactive until the mode controller shows it for a battle; while shown, the world camera
  // frames the whole field above the HUD.
  static eng::GameObject& BuildBattleRoot(eng::Scene& scene, UIKit& kit, BattleManager* battle);
};

}  // namespace game
