/*
 * Assembles the game's services in a scene. GameRoot::Build runs one step per group of services; a
 * step creates the objects, looks up their authored assets and records the new pointers in the one
 * GameRoot handed from step to step. Later steps read those pointers to wire their services to
 * earlier ones, so the order of the calls is part of the wiring, and a step that is switched off
 * leaves its pointers null. The hooks written here between services hold eng::Ref handles and test
 * them at each call, because a service can go away while its caller lives on.
 */
#include "game/Scene/GameRoot.h"

#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/draw/Material.h"
#include "engine/draw/Sprite.h"
#include "engine/io/AssetDatabase.h"
#include "engine/render/IconCache.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/Ads/AdService.h"
#include "game/Ads/DesktopAdNetworkSdk.h"
#include "game/Audio/AudioBootstrap.h"
#include "game/Audio/AudioManager.h"
#include "game/Battle/BattleConfigSO.h"
#include "game/Battle/BattleManager.h"
#include "game/BlackMarket/BlackMarketConfigSO.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Buildings/BuildingCatalogSO.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Buildings/BuildingUnlockService.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/EnemyCharacter.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Characters/EnemyDatabaseConfigSO.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Characters/PlayerManager.h"
#include "game/Characters/PlayerManagerConfigSO.h"
#include "game/Equips/AffixPoolSO.h"
#include "game/Flow/BattleModeController.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Inventory/ItemDatabaseSO.h"
#include "game/Platform/Implementations/DesktopStoreLoginSdk.h"
#include "game/Platform/PlatformService.h"
#include "game/Platform/PlatformServiceFactory.h"
#include "game/Scene/BattleScreens.h"
#include "game/Scene/GameScene.h"
#include "game/Scene/WorldCameraFit.h"
#include "game/ScreenshotCapture/ScreenshotCapture.h"
#include "game/Session/LoginService.h"
#include "game/Session/SaveManager.h"
#include "game/Skills/BattleManagerSkillService.h"
#include "game/Skills/PrimarySkillBattleCaster.h"
#include "game/SysResources/ResourceConfigSO.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/Battle/BattleUnitDeathView.h"
#include "game/UI/Battle/BattleUnitViews.h"
#include "game/UI/Battle/BattleViewTemplates.h"
#include "game/UI/Battle/CharacterFeedback.h"
#include "game/UI/Battle/DamageTextPopup.h"
#include "game/UI/Items/InventoryNavigation.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Items/ItemGrid.h"
#include "game/UI/RedDot/RedDotService.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIKitHost.h"
#include "game/UI/UIManager.h"
#include "game/UI/UITheme.h"
#include "squad/Settings.h"

namespace game {

namespace {

// Null stands for both "no database" and whatever the database returns as null for the id, so
// callers either test the result before applying it or pass the null on to the service.
template <class T>
std::shared_ptr<T> Asset(const GameRootOptions& options, const std::string& id) {
  return options.assets ? options.assets->Get<T>(id) : nullptr;
}

// The game's battle unit: a sprite body that the death view dissolves, the feedback view, and
// the unit itself (views first, so that binding already reaches them).
template <class Unit>
ObjPools::Template GameUnit(std::shared_ptr<const CharacterStatTemplateSO> unitTemplate,
                            bool withViews, UIKit* kit) {
  // The factory runs later, whenever the pool needs a copy, so it owns its share of the template.
  // The kit is held as a plain pointer and must therefore live as long as the pool can still make
  // units.
  return [unitTemplate = std::move(unitTemplate), withViews, kit](
             eng::Scene& scene, eng::Transform* parent) -> eng::GameObject* {
    // The two unit types share this recipe and differ only in the object's name and in the
    // component added at the end.
    eng::GameObject& object = scene.CreateObject(
        std::is_same_v<Unit, PlayerCharacter> ? "PlayerUnit" : "EnemyUnit", parent);
    // Without views the unit is a bare object with its PlayerCharacter or EnemyCharacter
    // component: no body, death view or feedback.
    if (withViews) {
      // The body is a child of its own, while the views and the unit sit on the parent object. The
      // death view reaches the sprite only through the list filled below, so another sprite that
      // should dissolve has to be added there too.
      eng::GameObject& body = scene.CreateObject("Body", object);
      auto& sprite = body.AddComponent<eng::SpriteRenderer>();
      sprite.SetSprite(eng::Sprite::White());
      sprite.SetSharedMaterial(eng::Material::SpriteEffects());
      sprite.SetSortingOrder(BattleScreens::kUnitSortingOrder);
      auto& death = object.AddComponent<BattleUnitDeathView>();
      death.dissolveRenderers.push_back(eng::Ref<eng::SpriteRenderer>(&sprite));
      auto& feedback = object.AddComponent<CharacterFeedback>();
      // Three quarters of a cell, so that a unit reads at the zoom that shows the whole field.
      feedback.iconWorldSize = 1.35f;
      // The cast's sweep as a thin bright line in the theme's accent: the built-in wide pale band
      // reads as a grey box laid over the unit on the dark field.
      if (kit) feedback.skillTelegraphSweepColor = kit->Theme().palette.accent.WithAlpha(0.95f);
      // Set with or without a kit: only the sweep's colour and the icon lookup depend on the
      // theme, and without a kit both keep the component's own defaults.
      feedback.skillTelegraphSweepHeightNormalized = 0.08f;
      if (kit)
        feedback.iconSprite = [kit](const std::string& glyph) { return kit->Icons().Get(glyph); };
    }
    object.AddComponent<Unit>(unitTemplate);
    return &object;
  };
}

// The floating texts in the theme's colours: ordinary damage in the text colour, critical hits
// in danger, dodges in accent (sizes and times as the built-in styles).
std::vector<DamagePopupStyleEntry> DamageStyles(const UITheme& theme) {
  // Starts from the full built-in list, so a popup type that is not recoloured below keeps its
  // built-in colour, and every type keeps its size and timing.
  std::vector<DamagePopupStyleEntry> styles = DamageTextPopup::DefaultStyles();
  for (DamagePopupStyleEntry& style : styles) {
    if (style.popupType == DamagePopupType::NormalDamage) style.color = theme.palette.text;
    if (style.popupType == DamagePopupType::CriticalDamage) style.color = theme.palette.danger;
    if (style.popupType == DamagePopupType::Dodge) style.color = theme.palette.accent;
    // Applies to every style, not just the three recoloured ones: a theme or built-in colour with
    // an alpha of 0.5 still starts fully opaque.
    style.color.a = 1.0f;
  }
  return styles;
}

// What the black market manager is handed, the root's own and one remade on first use alike.
struct MarketManagerServices {
  // Handles rather than pointers, since BlackMarketRemaker keeps a copy of this struct long after
  // the build and a service may be gone by then.
  eng::Ref<ResourceService> wallet;
  eng::Ref<InventoryManager> inventory;
  eng::Ref<PlayerManager> roster;
  eng::Ref<BuildingManager> buildings;

  // The one place that lists the market's collaborators. A new one belongs here and in the fields
  // above, so that the first market and a remade one stay wired alike.
  void HandTo(BlackMarketManager& market) const {
    market.resourceService = wallet;
    market.inventoryManager = inventory;
    market.playerManager = roster;
    market.buildingManager = buildings;
  }
};

// Skips references that do not resolve, so a list whose first entry is missing yields the second.
// An empty list, or one where nothing resolves, gives null.
std::shared_ptr<const CharacterStatTemplateSO> FirstOf(
    const std::vector<eng::AssetRef<CharacterStatTemplateSO>>& list) {
  for (const auto& ref : list)
    if (auto t = ref.get()) return t;
  return nullptr;
}

// Must run before the other steps: the kit it stores decides whether item screens are wanted and
// how pooled units and damage texts are themed.
void BuildUi(eng::Scene& scene, const GameRootOptions& options, GameRoot& root) {
  eng::GameObject& camera = GameScene::CreateCamera(scene);
  root.canvas = &GameScene::CreateCanvas(scene, &root.ui, &root.events);
  // The theme asset is looked up under its type name. Only when that gives null, which includes
  // running without a database, is the file at themePath tried.
  std::shared_ptr<const UITheme> theme = Asset<UITheme>(options, UITheme::kTypeName);
  if (!theme) theme = UITheme::LoadOrDefaults(options.themePath);
  // The camera is created before the canvas, so its fit component can only be given the canvas
  // here.
  if (auto* fit = camera.GetComponent<WorldCameraFit>())
    fit->canvas = eng::Ref<eng::Canvas>(root.canvas->GetComponent<eng::Canvas>());
  auto& host = scene.CreateObject("UIKit").AddComponent<UIKitHost>();
  // The theme is moved into the host and is null in this function afterwards; later steps read it
  // through the kit.
  host.Setup(std::move(theme), options.iconGlyphs);
  root.kit = &host.Kit();
}

// The config goes in through the constructor, so the wallet already has it when it wakes, even on
// a live scene. It may be null.
void BuildResources(eng::Scene& scene, const GameRootOptions& options, GameRoot& root) {
  root.resources = &scene.CreateObject("ResourceService")
                        .AddComponent<ResourceService>(
                            Asset<ResourceConfigSO>(options, options.resourceConfigId));
}

// Asked before the pools, inside BuildPools and again before the screens, so the pool and the
// screens that draw from it are made together or not at all. It tests options.inventory rather
// than root.inventory because the inventory does not exist yet at the first two calls. The kit
// must already be in place, hence after BuildUi.
bool WantsItemScreens(const GameRootOptions& options, const GameRoot& root) {
  return root.kit != nullptr && options.itemScreens && options.ui && options.inventory;
}

// Collects the complete pool list first and creates the ObjPools component last, with the finished
// list. With the default options that is six pools: 4 player units, 6 enemy units, 48 item views,
// 4 tracers, 4 impacts and 8 damage texts. With battle off, only the item pool can remain.
void BuildPools(eng::Scene& scene, const GameRootOptions& options, GameRoot& root) {
  // Every factory passes through here before it enters the list, so a wrapper sees each pool's
  // tag. Without a wrapper the factory goes through unchanged.
  auto wrap = [&](const std::string& tag, ObjPools::Template factory) {
    return options.wrapPoolTemplate ? options.wrapPoolTemplate(tag, std::move(factory))
                                    : std::move(factory);
  };
  // Resolved in order: the template from the options, then the first one that resolves in the
  // roster config, else null. The config is not looked up when the options already give a
  // template.
  auto playerTemplate = options.playerUnitTemplate;
  if (!playerTemplate)
    if (auto config = Asset<PlayerManagerConfigSO>(options, options.rosterConfigId))
      playerTemplate = FirstOf(config->SourcePlayerSOList);
  // Same order for enemies, with the enemy catalog as the fallback source.
  auto enemyTemplate = options.enemyUnitTemplate;
  if (!enemyTemplate)
    if (auto config = Asset<EnemyDatabaseConfigSO>(options, options.enemyCatalogId))
      enemyTemplate = FirstOf(config->enemies);
  // A factory from the options replaces the whole unit, so the template found above and the
  // battleViews switch then have no effect on it.
  ObjPools::Template player =
      options.playerUnit ? options.playerUnit
                         : GameUnit<PlayerCharacter>(playerTemplate, options.battleViews, root.kit);
  ObjPools::Template enemy =
      options.enemyUnit ? options.enemyUnit
                        : GameUnit<EnemyCharacter>(enemyTemplate, options.battleViews, root.kit);
  // The list is moved into the pools component at the end, so each pool has to be pushed before
  // that.
  std::vector<ObjPools::Pool> pools;
  if (options.battle) {
    pools.push_back(
        {"PlayerCharacter", wrap("PlayerCharacter", std::move(player)), options.playerUnitCount});
    pools.push_back(
        {"EnemyCharacter", wrap("EnemyCharacter", std::move(enemy)), options.enemyUnitCount});
  }
  if (WantsItemScreens(options, root)) {
    // The item pool brings its own tag and factory, so the factory is wrapped in place under that
    // tag instead of being built from a literal here.
    ObjPools::Pool items = ItemScreens::ItemPool(*root.kit, options.itemViewCount);
    items.templateFactory = wrap(items.tag, std::move(items.templateFactory));
    pools.push_back(std::move(items));
  }
  if (options.battle && options.battleViews) {
    pools.push_back({"BulletTracer", wrap("BulletTracer", &BattleViewTemplates::MakeBulletTracer),
                     options.bulletTracerCount});
    pools.push_back({"HitImpact", wrap("HitImpact", &BattleViewTemplates::MakeHitImpact),
                     options.hitImpactCount});
    // Without a kit there is no theme to colour from, and the plain factory with its own styles is
    // used.
    ObjPools::Template damageText = &BattleViewTemplates::MakeDamageText;
    if (root.kit) {
      // The themed styles are computed once and stored by value in the factory, so making a text
      // later does not read the theme again.
      damageText = [styles = DamageStyles(root.kit->Theme())](
                       eng::Scene& s, eng::Transform* parent) -> eng::GameObject* {
        eng::GameObject* made = BattleViewTemplates::MakeDamageText(s, parent);
        // Tolerates a factory result without an object or without a popup component; the result is
        // then returned as it came.
        if (auto* popup = made ? made->GetComponent<DamageTextPopup>() : nullptr)
          popup->styles = styles;
        return made;
      };
    }
    pools.push_back(
        {"DamageText", wrap("DamageText", std::move(damageText)), options.damageTextCount});
  }
  root.pools = &scene.CreateObject("Pools").AddComponent<ObjPools>(std::move(pools));
}

// The component is added before its config is applied, so on a live scene the roster wakes with
// its code defaults first and takes the authored settings straight after. Without a config it
// keeps the defaults.
void BuildRoster(eng::Scene& scene, const GameRootOptions& options, GameRoot& root) {
  root.roster = &scene.CreateObject("Roster").AddComponent<PlayerManager>();
  if (auto config = Asset<PlayerManagerConfigSO>(options, options.rosterConfigId))
    root.roster->ApplyConfig(*config);
}

// Follows the roster's pattern. BuildPools reads the same config directly for its unit template,
// so the pools do not depend on this service existing.
void BuildEnemies(eng::Scene& scene, const GameRootOptions& options, GameRoot& root) {
  root.enemies = &scene.CreateObject("Enemies").AddComponent<EnemyDatabase>();
  if (auto config = Asset<EnemyDatabaseConfigSO>(options, options.enemyCatalogId))
    root.enemies->ApplyConfig(*config);
}

// The database and affix pool are assigned even when null.
void BuildInventory(eng::Scene& scene, const GameRootOptions& options, GameRoot& root) {
  root.inventory = &scene.CreateObject("Inventory").AddComponent<InventoryManager>();
  root.inventory->itemDatabase = Asset<ItemDatabaseSO>(options, options.itemDatabaseId);
  root.inventory->affixPool = Asset<AffixPoolSO>(options, options.affixPoolId);
  // The navigation is shared: the root keeps this pointer and passes it on to the item screens, so
  // the inventory and its views work on one state.
  root.inventoryNavigation = InventoryNavigation::Attach(root.inventory);
  root.collection = &scene.CreateObject("Collection").AddComponent<CollectionBuffService>();
}

// Builds in dependency order: unlocks first, as the building manager points at them, then
// buildings, then the market, which takes the building manager as one of its services.
void BuildBase(eng::Scene& scene, const GameRootOptions& options, GameRoot& root) {
  auto catalog = Asset<BuildingCatalogSO>(options, options.buildingCatalogId);
  // Each is configured while inactive, so its wake sees the authored lists on a live scene too.
  eng::GameObject& unlockObject = scene.CreateObject("BuildingUnlocks");
  // Holds back the wake until the list below is set; reactivating the object is what lets it run.
  unlockObject.SetActive(false);
  root.unlocks = &unlockObject.AddComponent<BuildingUnlockService>();
  if (catalog) root.unlocks->defaultUnlockedItems = catalog->DefaultUnlockedItems();
  unlockObject.SetActive(true);

  eng::GameObject& buildingObject = scene.CreateObject("Buildings");
  buildingObject.SetActive(false);
  root.buildings = &buildingObject.AddComponent<BuildingManager>();
  // Without a catalog the manager keeps its own default definitions.
  if (catalog) root.buildings->buildingDefinitions = catalog->Definitions();
  root.buildings->unlockService = root.unlocks;
  // Wallet and inventory are linked only if their steps ran; the unlock service above was made in
  // this step and is always there.
  if (root.resources) root.buildings->resourceService = root.resources;
  if (root.inventory) root.buildings->inventoryManager = root.inventory;
  buildingObject.SetActive(true);
  // The roster was built earlier and cannot hold the building manager directly, so it asks through
  // this hook. An empty optional means there is no manager to ask, which differs from a level of
  // 0.
  root.roster->buildingLevel = [buildings = eng::Ref<BuildingManager>(root.buildings)](
                                   std::string_view buildingId) -> std::optional<int32_t> {
    if (!buildings) return std::nullopt;
    return buildings->GetCurrentLevel(buildingId);
  };

  root.blackMarket = &scene.CreateObject("BlackMarket").AddComponent<BlackMarketManager>();
  // The authored settings are assigned by value, so the manager does not depend on the config
  // staying loaded.
  if (auto config = Asset<BlackMarketConfigSO>(options, options.blackMarketConfigId))
    root.blackMarket->settings = *config;
  // Services that were not built arrive as null pointers and become empty handles.
  MarketManagerServices{root.resources, root.inventory, root.roster, root.buildings}.HandTo(
      *root.blackMarket);
}

// Relies on WantsItemScreens having been checked by the caller, since the kit is used without a
// test. If the canvas or one of the two layers is missing it returns early, and root.items stays
// empty.
void BuildItemScreens(eng::Scene& scene, GameRoot& root) {
  if (root.canvas == nullptr) return;
  // Looked up by name, so these strings must match the layer names GameScene::CreateCanvas uses.
  eng::GameObject* base = root.canvas->FindChild("Base");
  eng::GameObject* popup = root.canvas->FindChild("Popup");
  if (base == nullptr || popup == nullptr) return;
  root.items = ItemScreens::Build(scene, *root.kit, *root.canvas, *base, *popup, root.inventory,
                                  root.inventoryNavigation, root.ui);
  // Second half of the build: the screens exist now, and here they get the services and the
  // controller that Build returned. The pools must therefore be made before this step.
  ItemScreens::HandOver(*root.canvas, {.pools = root.pools,
                                       .inventory = root.inventory,
                                       .wallet = root.resources,
                                       .collection = root.collection,
                                       .roster = root.roster,
                                       .controller = root.items.controller});
  // The navigation was created with the inventory, before there was a grid, so the link to the bag
  // grid is made afterwards and only when both ends exist.
  if (root.inventoryNavigation != nullptr && root.items.storage != nullptr) {
    root.inventoryNavigation->BagInventoryItemGrid = root.items.storage->bagGrid.Get();
  }
}

// Comes after the inventory and collection steps because the hooks are installed only for services
// that already exist; a hook left unset tells the battle that it has no such service.
void BuildBattle(eng::Scene& scene, const GameRootOptions& options, GameRoot& root) {
  // When switched off, root.battleGridOrigin stays null and the battle is not given an origin
  // below.
  if (options.battleGridOrigin) {
    root.battleGridOrigin = &scene.CreateObject("BattleGrid").GetTransform();
    // The field sits above the battle HUD's bar at the foot of the screen.
    root.battleGridOrigin->SetLocalPosition({0, 2.2f, 0});
  }
  root.battle = &scene.CreateObject("Battle").AddComponent<BattleManager>();
  if (auto config = Asset<BattleConfigSO>(options, options.battleConfigId))
    root.battle->ApplyConfig(*config);
  if (root.battleGridOrigin)
    root.battle->battleGridOrigin = eng::Ref<eng::Transform>(root.battleGridOrigin);
  GameRoot::HandSkills(*root.battle, options.skillCaster);
  // A reference into the manager, so assigning a hook here changes the live battle service.
  BattleServiceHooks& hooks = root.battle->services;
  if (root.collection) {
    const eng::Ref<CollectionBuffService> collection(root.collection);
    // The handle is looked up at each call, so a collection service destroyed in the meantime
    // turns the hook into a no-op.
    hooks.reapplyCollectionBuffs = [collection] {
      if (CollectionBuffService* buffs = collection.Get()) buffs->ReapplyCurrentBuffToPlayers();
    };
    // Reports by return value whether a bonus exists. On false, with the service gone or no
    // snapshot yet, the caller's battleExpPercent is left untouched.
    hooks.tryGetBattleExpPercent = [collection](float& battleExpPercent) {
      const CollectionBuffService* buffs = collection.Get();
      const CollectionBuffSnapshot* snapshot = buffs ? buffs->CurrentSnapshot() : nullptr;
      if (!snapshot) return false;
      battleExpPercent = snapshot->battleExpPercent;
      return true;
    };
  }
  if (root.inventory) {
    const eng::Ref<InventoryManager> inventory(root.inventory);
    // A missing inventory answers false, the same as a bag without a permitted item.
    hooks.hasAllowedManaConsumableInBag = [inventory](
                                              const std::vector<std::string>& allowed,
                                              const std::shared_ptr<CharacterRuntime>& who) {
      const InventoryManager* manager = inventory.Get();
      return manager && manager->Queries().HasAllowedManaConsumableInBag(allowed, who);
    };
    // Unlike the query above this one changes the bag, so it needs the non-const manager. With the
    // inventory gone it returns false and leaves restored and item as they were.
    hooks.tryConsumeBestAllowedManaConsumableInBag =
        [inventory](const std::vector<std::string>& allowed,
                    const std::shared_ptr<CharacterRuntime>& who, float& restored,
                    std::string& item) {
          InventoryManager* manager = inventory.Get();
          return manager && manager->Queries().TryConsumeBestAllowedManaConsumableInBag(
                                allowed, who, restored, item);
        };
  }
  // The views draw from root.pools, which Build has always made by now when the battle is switched
  // on.
  if (options.battleViews) BattleUnitViews::Register(*root.battle, root.pools);
}

// Runs last because it hands nearly every earlier service to the save manager, red dots and mode
// controller. Those links are taken once, so a service built after this step would not reach them.
void BuildApp(eng::Scene& scene, GameRoot& root) {
  root.save = &scene.CreateObject("SaveManager").AddComponent<SaveManager>();
  root.HandOver(*root.save);
  // After a load the building views show the loaded levels once more.
  if (root.buildings) {
    // The listener holds a handle, so a load that completes after the building manager is gone
    // does nothing.
    root.save->LoadCompleted.Add([buildings = eng::Ref<BuildingManager>(root.buildings)] {
      if (buildings) buildings->HandleSaveLoaded();
    });
  }

  // No ad network ships with the desktop game: its stand-in plays a placeholder video. Configured
  // keys are passed on as they are; without them the stand-in's own unlock it.
  root.adSdk = std::make_shared<DesktopAdNetworkSdk>();
  eng::GameObject& adObject = scene.CreateObject("AdService");
  // Kept inactive until the keys and placements below are set, so the service does not wake
  // without them.
  adObject.SetActive(false);
  root.ads = &adObject.AddComponent<AdService>(root.adSdk);
  const bool keyed = !std::string_view(squad::settings::kAdAppId).empty();
  root.ads->appId = keyed ? squad::settings::kAdAppId : DesktopAdNetworkSdk::kStandInAppId;
  root.ads->appKey = keyed ? squad::settings::kAdAppKey : DesktopAdNetworkSdk::kStandInAppKey;
  const std::string placement = squad::settings::kAdRewardedPlacement;
  root.ads->defaultRewardedPlacementId =
      placement.empty() ? DesktopAdNetworkSdk::kStandInPlacementId : placement;
  // Has to follow the choice above, since it copies the placement picked there.
  root.ads->autoLoadRewardedPlacementIds = {root.ads->defaultRewardedPlacementId};
  adObject.SetActive(true);

  // The root and the platform service share ownership of the factory.
  root.platformFactory = std::make_shared<PlatformServiceFactory>(
      std::make_shared<DesktopStoreLoginSdk>(), squad::settings::kLoginAppKey);
  root.platform = std::make_shared<PlatformService>(root.platformFactory);
  root.login = &scene.CreateObject("LoginService").AddComponent<LoginService>();
  const eng::Ref<SaveManager> save(root.save);
  // The login service does not know the save manager; it only calls these two hooks. Once the save
  // manager is gone both do nothing, so a login can still finish.
  root.login->setCurrentAccount = [save](const std::string& channelId, const std::string& userId) {
    if (SaveManager* s = save.Get()) s->SetCurrentAccount(channelId, userId);
  };
  root.login->clearCurrentAccount = [save] {
    if (SaveManager* s = save.Get()) s->ClearCurrentAccount();
  };

  // Handed its sources before it wakes, also on a live scene.
  eng::GameObject& dotObject = scene.CreateObject(RedDotService::kAutoObjectName);
  dotObject.SetActive(false);
  root.redDots = &dotObject.AddComponent<RedDotService>();
  // Plain assignments from the root: a service that was switched off arrives as null.
  root.redDots->buildingManager = root.buildings;
  root.redDots->inventoryManager = root.inventory;
  root.redDots->playerManager = root.roster;
  root.redDots->resourceService = root.resources;
  root.redDots->saveManager = root.save;
  root.redDots->blackMarketManager = root.blackMarket;
  // The link runs both ways: the red dots hold the market, and the market reports its automatic
  // refresh through a hook the red dots supply. BlackMarketRemaker must repeat both halves for a
  // new market.
  if (root.blackMarket) root.blackMarket->autoRefreshNoticeHook = root.redDots->MarketNoticeHook();
  dotObject.SetActive(true);
  root.screenshots = &scene.CreateObject("ScreenshotCapture").AddComponent<ScreenshotCapture>();
  // The controller is wired after it is added, so on a live scene these fields are still unset
  // when it wakes.
  root.modes = &scene.CreateObject("BattleModeController").AddComponent<BattleModeController>();
  BattleModeController& modes = *root.modes;
  modes.battleManager = root.battle;
  modes.uiManager = root.ui;
  modes.playerManager = root.roster;
  modes.enemyDatabase = root.enemies;
  modes.inventoryManager = root.inventory;
  modes.resourceService = root.resources;
  modes.saveManager = root.save;
  modes.blackMarketManager = root.blackMarket;
}

}  // namespace

// Reads only the root's pointers and not its save member, so it serves a save manager made
// elsewhere just as well. A service added to the save data needs its line here.
void GameRoot::HandOver(SaveManager& save) const {
  save.resourceService = resources;
  save.playerManager = roster;
  save.inventoryManager = inventory;
  save.buildingManager = buildings;
  save.collectionBuffService = collection;
  save.blackMarketManager = blackMarket;
}

// Static, so a battle manager made without a root can get the same pipeline. Each call replaces
// both the caster and the service.
void GameRoot::HandSkills(BattleManager& battle, std::shared_ptr<BattleSkillCaster> caster) {
  battle.skillCaster = caster ? std::move(caster) : std::make_shared<PrimarySkillBattleCaster>();
  battle.skillService = std::make_shared<BattleManagerSkillService>();
}

// The returned function copies the handles and shares live, so it can outlast this GameRoot. It
// keeps a plain reference to the scene, which has to outlive it.
std::function<void()> GameRoot::BlackMarketRemaker(
    eng::Scene& scene, std::shared_ptr<eng::Ref<BlackMarketManager>> live) const {
  struct Wiring {
    MarketManagerServices market;
    eng::Ref<SaveManager> save;
    eng::Ref<RedDotService> dots;
    eng::Ref<BattleModeController> modes;
  };
  // The handles are taken now, not when the function runs, so this must be called after Build has
  // filled the root.
  const Wiring w{{resources, inventory, roster, buildings}, save, redDots, modes};
  return [&scene, w, live] {
    // With a live market this ends the call, so asking repeatedly does not create duplicates.
    if (live && live->Get()) return;
    // Default settings, as a market made on first use always had.
    auto& market = scene.CreateObject(kRemadeBlackMarketName).AddComponent<BlackMarketManager>();
    w.market.HandTo(market);
    // Each former user of the market is pointed at the new one if it still exists; a service that
    // was never built or has gone is skipped.
    if (SaveManager* s = w.save.Get()) s->blackMarketManager = &market;
    if (BattleModeController* m = w.modes.Get()) m->blackMarketManager = &market;
    if (RedDotService* d = w.dots.Get()) {
      d->blackMarketManager = &market;
      market.autoRefreshNoticeHook = d->MarketNoticeHook();
    }
    // Done last, through the pointer shared with the caller: both now see the new market, and the
    // next call returns at the first line.
    if (live) *live = &market;
  };
}

// The calls follow the dependencies: a step may use only what the lines above it made. Pools
// precede the inventory because they need just its option, while the item screens wait for the
// inventory itself.
GameRoot GameRoot::Build(eng::Scene& scene, const GameRootOptions& options) {
  GameRoot root;
  if (options.ui) BuildUi(scene, options, root);
  if (options.audio) AudioBootstrap::EnsureAudioManager(scene);
  // Read even when options.audio is off, so an audio manager that already exists is still
  // recorded.
  root.audio = AudioManager::Instance();
  if (options.resources) BuildResources(scene, options, root);
  // The item screens need their view pool even in a root without a battle.
  if (options.battle || WantsItemScreens(options, root)) BuildPools(scene, options, root);
  if (options.roster) BuildRoster(scene, options, root);
  if (options.enemies) BuildEnemies(scene, options, root);
  if (options.inventory) BuildInventory(scene, options, root);
  if (options.base) BuildBase(scene, options, root);
  if (WantsItemScreens(options, root)) BuildItemScreens(scene, root);
  if (options.battle) BuildBattle(scene, options, root);
  if (options.app) BuildApp(scene, root);
  return root;
}

}  // namespace game
