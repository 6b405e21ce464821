#pragma once

#include "engine/core/Ref.h"

namespace eng {
class AssetDatabase;
class GameObject;
class Scene;
}  // namespace eng

namespace game {

class BattleHUDPanel;
class BattleResultPanel;
class BlackMarketManager;
class BlackMarketPanel;
class BuildingCollectionPanel;
class BuildingManager;
class CharacterAttributePanel;
class CollectionBuffService;
class DebugPanel;
class InventoryManager;
class InventoryPanel;
class LoginHomePage;
class MainMenuPanel;
class MapController;
class NotificationPanel;
class RecruitPanel;
class ResourcePanel;
class ResourceService;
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

  // What the building screen reads: the base's services (the manager lists the views it steps
  // through).
  struct CollectionServices {
    eng::Ref<BuildingManager> buildings;
    eng::Ref<InventoryManager> inventory;
    eng::Ref<ResourceService> wallet;
    eng::Ref<CollectionBuffService> collection;

    void HandTo(BuildingCollectionPanel& panel) const;
  };

  // What the black market screen reads and tells.
  struct MarketServices {
    eng::Ref<BlackMarketManager> market;
    eng::Ref<InventoryManager> inventory;
    eng::Ref<UIManager> ui = nullptr;
    eng::Ref<NotificationPanel> toasts = nullptr;

    void HandTo(BlackMarketPanel& panel) const;
  };

  // Hand the root's services to a screen built on its own (Build does the same for its screens).
  static void HandOver(RecruitPanel& recruit, const GameRoot& root);
  static void HandOver(CharacterAttributePanel& character, const GameRoot& root);
};

}  // namespace game
