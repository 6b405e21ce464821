#pragma once

#include <functional>
#include <memory>

#include "engine/core/Ref.h"
#include "game/Scene/GameRootOptions.h"
#include "game/Scene/ItemScreens.h"

namespace eng {
class EventSystem;
class GameObject;
class Scene;
class Transform;
}  // namespace eng

namespace game {

class AdService;
class AudioManager;
class BattleManager;
class BattleModeController;
class BattleSkillCaster;
class DesktopAdNetworkSdk;
class LoginService;
class PlatformService;
class PlatformServiceFactory;
class RedDotService;
class SaveManager;
class ScreenshotCapture;
class BlackMarketManager;
class BuildingManager;
class BuildingUnlockService;
class CollectionBuffService;
class EnemyDatabase;
class InventoryManager;
class InventoryNavigation;
class PlayerManager;
class ResourceService;
class UIKit;
class UIManager;

// The one composition root: builds the game's services and scene roots and hands each its
// settings and collaborators. The game, the tests and the benchmarks all build through it.
//
// Order: UI, audio, wallet, pools, roster, enemy catalog, inventory, base, battle, then the
// session services (save, ads, login, red dots, screenshots, modes). A service may
// find the ones built before it in its Awake. Called inside eng::Scene::Build (the game) every
// Awake runs after all objects exist; called on a live scene (tests) each wakes as it is added.
//
// A new service joins by adding its switch to GameRootOptions, a pointer here, and one Build
// step in GameRoot.cpp at its place in the order; collaborators are handed over in that step.
// Built objects are owned by the scene; the pointers stay valid while it keeps them.
struct GameRoot {
  eng::GameObject* canvas = nullptr;
  UIManager* ui = nullptr;
  // The UI's pointer events (the scene's event system, else the one made with the canvas).
  eng::EventSystem* events = nullptr;
  UIKit* kit = nullptr;           // the themed widget kit every screen is built with
  AudioManager* audio = nullptr;  // made by the scene's start-up hook or here
  ResourceService* resources = nullptr;
  ObjPools* pools = nullptr;
  PlayerManager* roster = nullptr;
  EnemyDatabase* enemies = nullptr;
  InventoryManager* inventory = nullptr;
  // The category and page every storage view shows, handed to the inventory and those views.
  std::shared_ptr<InventoryNavigation> inventoryNavigation;
  CollectionBuffService* collection = nullptr;
  BuildingUnlockService* unlocks = nullptr;
  BuildingManager* buildings = nullptr;
  BlackMarketManager* blackMarket = nullptr;
  eng::Transform* battleGridOrigin = nullptr;
  BattleManager* battle = nullptr;
  // The game's session services (options.app).
  SaveManager* save = nullptr;
  AdService* ads = nullptr;
  std::shared_ptr<DesktopAdNetworkSdk> adSdk;
  LoginService* login = nullptr;
  std::shared_ptr<PlatformServiceFactory> platformFactory;
  std::shared_ptr<PlatformService> platform;
  RedDotService* redDots = nullptr;
  ScreenshotCapture* screenshots = nullptr;
  BattleModeController* modes = nullptr;
  // The item screens (empty when not built).
  ItemScreens::Built items{};

  static GameRoot Build(eng::Scene& scene, const GameRootOptions& options = {});

  // Hands the save manager the services it captures and applies: the wallet, roster, inventory,
  // buildings, collection and market (an empty handle where this root built none).
  void HandOver(SaveManager& save) const;
  // Gives the battle the game's skill pipeline: the caster (the primary-skill one unless one is
  // given) and the service it casts through.
  static void HandSkills(BattleManager& battle, std::shared_ptr<BattleSkillCaster> caster = {});

  // What the menu calls before it makes the market's screen on first use: when the live market
  // (at first the one built here) is gone, makes one named kRemadeBlackMarketName, handed the
  // services this root's market had and handed to every service that used it, and makes it the
  // live one.
  static constexpr const char* kRemadeBlackMarketName = "BlackMarketManager_Auto";
  std::function<void()> BlackMarketRemaker(
      eng::Scene& scene, std::shared_ptr<eng::Ref<BlackMarketManager>> live) const;
};

}  // namespace game
