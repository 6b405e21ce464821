/*
 * Turns clicks on the menu's buttons into opened or closed screens. Awake and OnEnable both bind
 * the buttons, and OnDestroy takes the listeners off again. Most screens go through OpenDirect,
 * which works on the panel itself and needs the UI manager only for the layer root. The black
 * market and the building collection first pass through FindOrBuild, which keeps what it makes in
 * the panel's field, so later clicks reuse it.
 */
#include "game/UI/MainMenuPanel.h"

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/ModeFlow.h"
#include "game/UI/UIManager.h"

namespace game {

void MainMenuPanel::Awake() {
  RegisterSelf();
  BindButtons();
}

void MainMenuPanel::OnEnable() {
  SlideAnimatedPanel::OnEnable();
  BindButtons();
}

void MainMenuPanel::OnDestroy() {
  for (eng::Button* button : BoundButtons()) button->RemoveAllClickListeners();
  UnregisterSelf();
  SlideAnimatedPanel::OnDestroy();
}

// Lists the same buttons as BindButtons, leaving out empty references. A button bound there but
// missing here would keep its listener after OnDestroy.
std::vector<eng::Button*> MainMenuPanel::BoundButtons() const {
  std::vector<eng::Button*> out;
  for (const auto* ref :
       {&inventoryButton, &teamButton, &warehouseButton, &characterButton, &recruitButton,
        &mapsButton, &blackMarketButton, &buildingButton, &settingsButton, &closeInventoryButton,
        &closeWarehouseButton, &closeCharacterButton})
    if (eng::Button* b = ref->Get()) out.push_back(b);
  return out;
}

void MainMenuPanel::BindButtons() {
  eng::Ref<MainMenuPanel> self(this);
  const auto bind = [&](eng::Ref<eng::Button>& button, void (MainMenuPanel::*handler)()) {
    if (eng::Button* b = button.Get()) {
      b->RemoveAllClickListeners();
      // The listener holds a Ref and looks the menu up at click time, so a click does nothing once
      // Get() returns null.
      b->AddClickListener([self, handler] {
        if (MainMenuPanel* menu = self.Get()) (menu->*handler)();
      });
    }
  };
  bind(inventoryButton, &MainMenuPanel::OpenInventory);
  bind(teamButton, &MainMenuPanel::OpenTeam);
  bind(warehouseButton, &MainMenuPanel::OpenWarehouse);
  bind(characterButton, &MainMenuPanel::OpenCharacter);
  bind(recruitButton, &MainMenuPanel::OpenRecruit);
  bind(mapsButton, &MainMenuPanel::OpenMaps);
  bind(blackMarketButton, &MainMenuPanel::OpenBlackMarket);
  bind(buildingButton, &MainMenuPanel::OpenBuildingCollection);
  bind(settingsButton, &MainMenuPanel::OpenSettings);
  bind(closeInventoryButton, &MainMenuPanel::CloseInventory);
  bind(closeWarehouseButton, &MainMenuPanel::CloseWarehouse);
  bind(closeCharacterButton, &MainMenuPanel::CloseCharacter);
}

void MainMenuPanel::OpenDirect(UIPanel* panel) {
  UIManager* ui = Panels();
  if (!panel || !ui) return;
  // Moves the panel only when its parent differs; without a layer root it stays where it is.
  if (eng::Transform* layer = ui->GetLayerRoot(panel->Layer());
      layer && panel->GetTransform().Parent() != layer)
    panel->GetTransform().SetParent(layer, false);
  panel->Open();
  panel->GetTransform().SetAsLastSibling();
  panel->OnFocus();
}

void MainMenuPanel::CloseByType(UIPanel* panel) {
  // typeid of the dereferenced pointer names the concrete panel class, not UIPanel, and the null
  // test must come first because typeid throws on a null pointer.
  if (UIManager* ui = Panels(); panel && ui) ui->Close(typeid(*panel));
}

// Unlike OpenDirect, this leaves parent, sibling order and focus alone and does not need the UI
// manager.
void MainMenuPanel::OpenMaps() {
  if (UIPanel* maps = mapsPanel.Get()) maps->Open();
}

UIPanel* MainMenuPanel::FindOrBuild(eng::Ref<UIPanel>& field, bool blackMarket) {
  if (UIPanel* live = field.Get()) return live;
  if (blackMarket && ensureBlackMarket) ensureBlackMarket();
  UIPanel* made = nullptr;
  const PanelFactory& factory =
      blackMarket ? blackMarketPanelFactory : buildingCollectionPanelFactory;
  UIManager* ui = Panels();
  eng::Transform* parent = ui ? ui->GetLayerRoot(UILayer::Base) : GetTransform().Parent();
  if (factory && parent) {
    eng::GameObject& object = GetScene().CreateUIObject(
        blackMarket ? "BlackMarketPanel_Auto" : "BuildingCollectionPanel_Auto",
        parent->GetGameObject());
    auto& rect = *object.GetTransformAs<eng::RectTransform>();
    // Anchors and pivot at one half centre the box on its parent, so it reaches 450 to each side
    // and 320 up and down.
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({0, 0});
    rect.SetSizeDelta({kRuntimePanelWidth, kRuntimePanelHeight});
    object.AddComponent<eng::Image>();
    made = factory(object);
    // A factory that made nothing leaves no empty box behind.
    if (!made) GetScene().DestroyImmediate(object);
  }
  // Stored even when null, so a failed build is tried again on the next click.
  field = eng::Ref<UIPanel>(made);
  return made;
}

void MainMenuPanel::OpenBlackMarket() {
  // Checked before FindOrBuild, so no screen is built that OpenDirect would then refuse to open.
  if (!Panels()) return;
  OpenDirect(FindOrBuild(blackMarketPanel, true));
}

void MainMenuPanel::OpenBuildingCollection() {
  if (!Panels()) return;
  OpenDirect(FindOrBuild(buildingCollectionPanel, false));
}

void MainMenuPanel::EnterMapById(const std::string& mapId) {
  if (ModeFlow* modes = modeController.Get()) modes->EnterMap(mapId);
}

}  // namespace game
