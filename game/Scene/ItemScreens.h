#pragma once

#include <memory>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/ui/TextLabel.h"
#include "game/Items/ItemData.h"
#include "game/Pools/ObjPools.h"
#include "game/UI/Items/Item.h"
#include "game/UI/UIKit.h"

namespace eng {
class Button;
class GameObject;
class Scene;
class Transform;
}  // namespace eng

namespace game {

class CharacterAttributePanel;
class CollectionBuffService;
class EquipSlot;
class EquipUpgradePanel;
class InventoryController;
class InventoryManager;
class InventoryNavigation;
class InventoryPanel;
class InventoryViewController;
class UIManager;
class ItemDescPanel;
class ItemGrid;
class MapSearchLootGrid;
class NotificationPanel;
class PlayerManager;
class RarityConfig;
class ResourceService;
class UIManager;

// The scene wiring of the item screens: the "Item" view pool, the drag controller with its
// highlight, the item card, the inventory screen (warehouse page above the bag) and the forge,
// laid out on the 1080 x 1920 reference canvas with the theme's widgets.
class ItemScreens {
 public:
  struct Built {
    InventoryController* controller = nullptr;
    ItemDescPanel* card = nullptr;
    InventoryPanel* inventoryPanel = nullptr;
    InventoryViewController* storage = nullptr;
    EquipUpgradePanel* forge = nullptr;
  };

  // A label or button at `at` from the parent's top-left corner (as UIKit::PlaceTopLeft).
  static eng::TextLabel& PlacedText(UIKit& kit, eng::GameObject& parent, const std::string& name,
                                    const std::string& text, UITheme::TextRole role,
                                    eng::Vector2 at, eng::Vector2 size,
                                    eng::TextAnchor alignment = eng::TextAnchor::MiddleLeft);
  static eng::Button& PlacedButton(UIKit& kit, eng::GameObject& parent, const std::string& name,
                                   const std::string& label, eng::Vector2 at, eng::Vector2 size,
                                   UIKit::ButtonStyle style = UIKit::ButtonStyle::Primary);

  // The look of a storage view's tabs and pages (set them first): selected ones keep their look
  // and read in the accent colour, marked by the bar; the others are dimmed a little.
  static void StyleStorageView(const UIKit& kit, InventoryViewController& view);

  // The rarity colours of the theme as the item views read them.
  static std::shared_ptr<RarityConfig> RarityFromTheme(const UIKit& kit);
  // The item's icon glyph (its authored one, else its kind's) from the kit's icon cache.
  static Item::IconResolver IconResolver(UIKit& kit);
  // The pool entry that item grids take their views from.
  static ObjPools::Pool ItemPool(UIKit& kit, int size);
  static eng::GameObject* BuildItemView(eng::Scene& scene, eng::Transform* parent, UIKit& kit);

  // A grid of the size with its cell backdrop and pointer hookup; the middle of its top edge at
  // `topCentre` (x from the parent's centre, y down from the parent's top edge).
  static ItemGrid& BuildGrid(eng::Scene& scene, UIKit& kit, eng::GameObject& parent,
                             const std::string& name, eng::Vector2 topCentre, int width,
                             int height);

  // The map's search-loot grid, built like a grid.
  static MapSearchLootGrid& BuildSearchLootGrid(eng::Scene& scene, UIKit& kit,
                                                eng::GameObject& parent, const std::string& name,
                                                eng::Vector2 topCentre, int width, int height);

  // An equipment slot of the character screen, built like a grid.
  static EquipSlot& BuildEquipSlot(eng::Scene& scene, UIKit& kit, eng::GameObject& parent,
                                   const std::string& name, eng::Vector2 topCentre, int width,
                                   int height, ItemSubType subType,
                                   CharacterAttributePanel& screen);

  // What the item screens read and tell: handed by HandOver to every item grid, grid hookup,
  // drag controller, item card, forge and search-loot panel under a root, once they are built.
  struct Services {
    ObjPools* pools = nullptr;
    InventoryManager* inventory = nullptr;
    ResourceService* wallet = nullptr;
    CollectionBuffService* collection = nullptr;
    PlayerManager* roster = nullptr;
    NotificationPanel* toasts = nullptr;
    CharacterAttributePanel* characterScreen = nullptr;
    InventoryController* controller = nullptr;
  };
  static void HandOver(eng::GameObject& root, const Services& services);

  // Everything, under the layer roots; the pool entry must already be in the scene's pools.
  // navigation: the one the inventory's storage views share (InventoryNavigation::Attach).
  static Built Build(eng::Scene& scene, UIKit& kit, eng::GameObject& canvas,
                     eng::GameObject& baseLayer, eng::GameObject& popupLayer,
                     InventoryManager* inventory,
                     const std::shared_ptr<InventoryNavigation>& navigation, UIManager* panels);
  static ItemDescPanel& BuildCard(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                  UIManager* panels);
  static InventoryPanel& BuildInventoryPanel(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                             InventoryManager* inventory,
                                             const std::shared_ptr<InventoryNavigation>& navigation,
                                             UIManager* panels);
  static EquipUpgradePanel& BuildForge(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                       UIManager* panels);
};

}  // namespace game
