#include "game/Scene/CharacterScreen.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "gallery/GalleryFixture.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/CharacterAttributePanelContext.h"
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
    panel = &game::CharacterScreen::Build(GetScene(), Kit(), Layer("Popup"));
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

}  // namespace
