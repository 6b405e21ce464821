#pragma once

namespace eng {
class AssetDatabase;
class GameObject;
class Scene;
}  // namespace eng

namespace game {

class BattleHUDPanel;
class BattleResultPanel;
class CharacterAttributePanel;
class DebugPanel;
class InventoryPanel;
class LoginHomePage;
class MainMenuPanel;
class MapController;
class NotificationPanel;
class RecruitPanel;
class ResourcePanel;
class SettingsPanel;
class UIKit;
class UIManager;
struct GameRoot;

// Every screen of the running game, built with the theme's widgets over the root's canvas and
// wired to the root's services: the sign-in page (the first screen), the main menu over the base
// with its buttons, the gold display and toasts, the item, character, base, map and battle screens,
// the settings popup and the rewarded-video overlay; then the mode controller learns its roots and
// panels. Build inside eng::Scene::Build, after GameRoot::Build, so every panel wakes wired.
class GameScreens {
 public:
  struct Built {
    LoginHomePage* login = nullptr;
    MainMenuPanel* menu = nullptr;
    SettingsPanel* settings = nullptr;
    NotificationPanel* toasts = nullptr;
    ResourcePanel* gold = nullptr;
    InventoryPanel* inventory = nullptr;
    CharacterAttributePanel* character = nullptr;
    MapController* map = nullptr;
    BattleHUDPanel* battleHud = nullptr;
    BattleResultPanel* battleResult = nullptr;
    DebugPanel* debug = nullptr;  // development builds only
    eng::GameObject* mainMenuRoot = nullptr;
    eng::GameObject* mapRoot = nullptr;
  };

  static Built Build(eng::Scene& scene, GameRoot& root, UIKit& kit,
                     const eng::AssetDatabase* assets);

  static NotificationPanel& BuildToasts(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                        UIManager* panels);
  static ResourcePanel& BuildGold(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                  UIManager* panels);
  static MainMenuPanel& BuildMenu(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                  UIManager* panels);
  static SettingsPanel& BuildSettings(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                      UIManager* panels);
  static LoginHomePage& BuildLogin(eng::Scene& scene, UIKit& kit, eng::GameObject& layer);

  // Hand the root's services to a screen built on its own (Build does the same for its screens).
  static void HandOver(RecruitPanel& recruit, const GameRoot& root);
  static void HandOver(CharacterAttributePanel& character, const GameRoot& root);
};

}  // namespace game
