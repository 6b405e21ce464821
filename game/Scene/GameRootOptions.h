#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/Pools/ObjPools.h"

namespace eng {
class AssetDatabase;
class GlyphRasterizer;
}  // namespace eng

namespace game {

class BattleSkillCaster;
class CharacterStatTemplateSO;

// What GameRoot::Build makes. The game builds everything with the authored settings; a test or
// a benchmark switches off what it does not need and may replace the pooled units or the cast
// pipeline. A service that joins the root adds its switch (and any setting) here.
struct GameRootOptions {
  // Authored data (the asset ids below); null: every service keeps its code defaults. Assets
  // are held weakly by the services, so the database must outlive the scene.
  const eng::AssetDatabase* assets = nullptr;

  bool ui = true;         // camera, canvas with its three layer roots, event system, panel manager,
                          // and the UI kit
  bool audio = true;      // the audio service (when the start-up hook has not made it yet)
  bool resources = true;  // the currency wallet
  bool roster = true;     // the player's characters
  bool enemies = true;    // the enemy catalog
  bool inventory = true;  // bag and warehouse, collection bonuses
  bool base = true;       // building unlocks, buildings and the black market
  bool battle = true;     // unit pools and the battle service
  bool battleGridOrigin = true;  // the object the battle lays its grid out from
  bool battleViews = true;       // the units' views, the view pools and the skill views
  // The session services of the running game: save manager, ad service on the desktop stand-in,
  // login service with its channel factory, red dots, screenshots and the mode controller. Off by
  // default: tests that want one of them make it themselves.
  bool app = false;
  // The item screens (inventory, item card, forge, drag controller) and the "Item" view pool,
  // built with the root's widget kit (needs ui and inventory).
  bool itemScreens = true;
  int itemViewCount = 48;

  // The pooled battle units. Null factories: the game's unit (a sprite body with its death and
  // feedback views under a PlayerCharacter or EnemyCharacter) built on the template given, else
  // on the first roster or catalog template of the assets.
  ObjPools::Template playerUnit{};
  ObjPools::Template enemyUnit{};
  std::shared_ptr<const CharacterStatTemplateSO> playerUnitTemplate{};
  std::shared_ptr<const CharacterStatTemplateSO> enemyUnitTemplate{};
  int playerUnitCount = 4;
  int enemyUnitCount = 6;
  // Copies each view pool makes when the scene loads (they grow on demand).
  int bulletTracerCount = 4;
  int hitImpactCount = 4;
  int damageTextCount = 8;
  // Wraps every pool's factory (tests count the copies made).
  std::function<ObjPools::Template(const std::string& tag, ObjPools::Template factory)>
      wrapPoolTemplate{};

  // The battle's cast pipeline; null: the game's own.
  std::shared_ptr<BattleSkillCaster> skillCaster{};

  // The backend's colour emoji font for icons (null: placeholder icons); outlives the scene.
  eng::GlyphRasterizer* iconGlyphs = nullptr;
  // The theme: the assets' "UITheme", else this file under the data folder (a missing or
  // malformed file logs its error and the built-in theme is used).
  std::string themePath = "UI/Theme.json";

  // Authored asset ids.
  std::string battleConfigId = "battle_config";
  std::string rosterConfigId = "player_manager_config";
  std::string enemyCatalogId = "enemy_database";
  std::string resourceConfigId = "ResourceConfig";
  std::string itemDatabaseId = "ItemDatabase";
  std::string affixPoolId = "affixpool_default";
  std::string buildingCatalogId = "BuildingCatalog";
  std::string blackMarketConfigId = "BlackMarketConfig";
};

}  // namespace game
