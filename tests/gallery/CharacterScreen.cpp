#include "game/Scene/CharacterScreen.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "gallery/GalleryFixture.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Scene/GameScreens.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/CharacterAttributePanelContext.h"
#include "game/UI/Items/EquipSlot.h"
#include "game/UI/Items/EquipUpgradePanel.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Items/Item.h"
#include "game/UI/Items/ItemGrid.h"
#include "tests/support/BaseWorld.h"

namespace {

// The character screen on authored data: the first hero at level 6, wounded, wearing five
// pieces, with equipment in the warehouse below.
class CharacterScreenGallery : public GalleryFixture {
 protected:
  void SetUp() override {
    GalleryFixture::SetUp();
    if (IsSkipped()) return;
    world = std::make_unique<BaseWorld>(Assets());
    ASSERT_TRUE(world->Complete());
    panel = &game::CharacterScreen::Build(GetScene(), Kit(), Layer("Popup"),
                                          {game::PlayerManager::Instance(), world->wallet,
                                           world->inventory, Root().inventoryNavigation});
    game::GameScreens::HandOver(*panel, Root());
    world->HandToItemScreens(Layer("Popup"), panel,
                             GetScene().FindFirst<game::InventoryController>(true));
    GetEngine().Step(1.f / 60.f);
    world->wallet->Set(game::ResourceType::Gold, 2500);
    auto* roster = game::PlayerManager::Instance();
    ASSERT_NE(roster, nullptr);
    ASSERT_FALSE(roster->playerCharacterList.empty());
    hero = roster->playerCharacterList.front();
    hero->ResetToLevel(6);
    hero->AddExperience(hero->ExperienceToNextLevel() / 3);
    for (const char* id : {"equip_rifle_basic", "equip_helmet_scrap", "equip_vest_canvas",
                           "equip_belt_utility", "equip_wire_bracelet"}) {
      Wear(id);
    }
    hero->Stats()->CurrentHealth *= 0.7f;
    for (const char* id :
         {"equip_smg_vector", "equip_helmet_reinforced", "equip_bag_worn", "equip_lucky_pendant"}) {
      ASSERT_TRUE(world->Own(id, 1)) << id;
    }
  }

  void Wear(const std::string& id) {
    std::shared_ptr<game::ItemData> data;
    ASSERT_TRUE(world->inventory->TryFindItemById(id, data)) << id;
    auto runtime =
        game::EquipItemRuntime::From(world->inventory->CreateRuntimeFromDefinition(data, false));
    ASSERT_NE(runtime, nullptr) << id;
    hero->AddEquipment(runtime);
  }

  void Open() {
    panel->Open(hero);
    // The slide runs on the real clock here: end it so the picture never depends on timing.
    if (panel->EnterTween()) panel->EnterTween()->Kill(/*complete=*/true);
    GetEngine().StepFrames(2);
  }

  // Frames on the real clock, which the slides and the forge's effect run on.
  void Frames(float seconds) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
      GetEngine().RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
  }
  // A point of a grid in cells (x right, y down), from the top-left of the screen.
  static eng::Vector2 FromTop(game::ItemGrid& grid, float x, float y) {
    const eng::Vector2 p = grid.Rect()->ScreenMatrix().Apply({x * 100.f, -y * 100.f});
    return {p.x, static_cast<float>(eng::Screen::Height()) - p.y};
  }

  std::unique_ptr<BaseWorld> world;
  game::CharacterAttributePanel* panel = nullptr;
  std::shared_ptr<game::CharacterRuntime> hero;
};

TEST_F(CharacterScreenGallery, AttributesWithEquipment) {
  Open();
  Capture("character_screen_attributes");
}

// A tap on the worn helmet shows its card over the screen.
TEST_F(CharacterScreenGallery, ItemCardOverTheScreen) {
  Open();
  Press(260, 480);
  GetEngine().StepFrames(1);
  Release(260, 480);
  GetEngine().StepFrames(2);
  Capture("character_screen_item_card");
}

TEST_F(CharacterScreenGallery, SkillPage) {
  Open();
  panel->ShowSkillPanel();
  GetEngine().StepFrames(2);
  Capture("character_screen_skill");
}

TEST_F(CharacterScreenGallery, ReadOnlyFromTheMap) {
  game::CharacterAttributePanelContext context;
  context.characters = game::PlayerManager::Instance()->playerCharacterList;
  context.readOnly = true;
  panel->Open(context);
  if (panel->EnterTween()) panel->EnterTween()->Kill(/*complete=*/true);
  GetEngine().StepFrames(2);
  Capture("character_screen_read_only");
}

// The forge opened on a worn belt from its card: it takes the upper half, the storage below
// shows the miscellaneous page, and a stone has been dragged from there into the slot. Then the
// stone is spent and the new affix stands in the belt's first row.
TEST_F(CharacterScreenGallery, ForgeOverTheScreenWithAStoneFromTheStorage) {
  Wear("equip_belt_ammo");
  ASSERT_TRUE(world->Own("stone_general", 2));
  Open();
  game::ItemGrid& belt = *panel->beltSlot;
  const eng::Vector2 beltAt = FromTop(belt, 1, 0.5f);
  Press(beltAt.x, beltAt.y);
  Frames(0.05f);
  Release(beltAt.x, beltAt.y);
  Frames(0.1f);
  TapButton("Upgrade");
  Frames(0.1f);
  auto* forge = GetScene().FindFirst<game::EquipUpgradePanel>(false);
  ASSERT_NE(forge, nullptr);
  if (forge->EnterTween()) forge->EnterTween()->Kill(/*complete=*/true);
  TapButton("TabMiscellaneous");
  Frames(0.1f);
  game::ItemGrid& storage = *panel->inventoryViewController->inventoryGrid;
  ASSERT_FALSE(storage.Views().empty());
  const game::Item& stone = *storage.Views().front();
  const eng::Vector2 from =
      FromTop(storage, stone.onGridPositionX + 0.5f, stone.onGridPositionY + 0.5f);
  const eng::Vector2 to = FromTop(*forge->stoneItemGrid, 0.5f, 0.5f);
  Press(from.x, from.y);
  Frames(0.05f);
  Move(from.x + 20, from.y);
  Frames(0.05f);
  Move(to.x, to.y);
  Frames(0.05f);
  Release(to.x, to.y);
  Frames(0.4f);
  ASSERT_EQ(forge->stoneItemGrid->gridData->Items().size(), 1u);
  Capture("character_screen_forge_stone_in_slot");

  TapButton("Forge");
  Frames(0.8f);
  ASSERT_FALSE(forge->IsForging());
  Capture("character_screen_forge_done");
}

}  // namespace
