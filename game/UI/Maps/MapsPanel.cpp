/*
 * Runs the list of maps and hands the tapped one to the description panel. Each opening closes an
 * old description and rebinds the buttons; a tap then goes through OpenMapDesc, which copies the
 * row into a context and opens the description with it. Closing the list closes the description
 * too.
 */
#include "game/UI/Maps/MapsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/Maps/MapDescPanel.h"
#include "game/UI/Maps/MapDescPanelContext.h"

namespace game {

void MapsPanel::Awake() { RegisterSelf(); }

void MapsPanel::OnDestroy() {
  for (const MapButtonEntry& entry : mapButtons)
    if (eng::Button* b = entry.Button()) b->RemoveAllClickListeners();
  for (eng::Button* b : {closeButton.Get(), backButton.Get()})
    if (b) b->RemoveAllClickListeners();
  UnregisterSelf();
  SlideAnimatedPanel::OnDestroy();
}

void MapsPanel::OnOpen(const PanelContext& context) {
  SlideAnimatedPanel::OnOpen(context);
  if (MapDescPanel* desc = mapDescPanel.Get()) desc->Close();
  BindButtons();
}

void MapsPanel::Close() {
  // The description goes at once rather than staying up while the list slides out.
  if (MapDescPanel* desc = mapDescPanel.Get()) desc->Close();
  SlideAnimatedPanel::Close();
}

void MapsPanel::OnClose() {
  if (MapDescPanel* desc = mapDescPanel.Get()) desc->Close();
}

void MapsPanel::BindButtons() {
  // The listeners hold this reference rather than a bare pointer, so one that outlasts the panel
  // does nothing.
  eng::Ref<MapsPanel> self(this);
  for (size_t i = 0; i < mapButtons.size(); ++i) {
    eng::Button* b = mapButtons[i].Button();
    if (!b) continue;
    b->RemoveAllClickListeners();
    // By position: the row list may grow or shrink between bindings.
    b->AddClickListener([self, i] {
      MapsPanel* panel = self.Get();
      // A button whose index is now past the end of the list is ignored.
      if (panel && i < panel->mapButtons.size()) panel->OpenMapDesc(panel->mapButtons[i]);
    });
  }
  for (eng::Button* b : {closeButton.Get(), backButton.Get()}) {
    if (!b) continue;
    b->RemoveAllClickListeners();
    b->AddClickListener([self] {
      if (MapsPanel* panel = self.Get()) panel->Close();
    });
  }
}

void MapsPanel::OpenMapDesc(const MapButtonEntry& entry) {
  MapDescPanel* desc = mapDescPanel.Get();
  if (!desc) return;
  MapDescPanelContext context;
  context.mapId = entry.mapId;
  context.mapName = entry.mapName;
  context.description = entry.description;
  context.recommendedLevel = entry.recommendedLevel;
  context.drops = entry.drops;
  context.difficulties = entry.difficulties;
  // A map without difficulties gets a normal one made from its own texts, level and drops, so the
  // description has at least one to offer.
  if (context.difficulties.empty())
    context.difficulties.push_back(
        NormalDifficulty(entry.mapId, entry.description, entry.recommendedLevel, entry.drops));
  context.defaultDifficultyIndex = entry.defaultDifficultyIndex;
  // A row without a button still opens its description, but with no source rectangle set.
  if (eng::Button* b = entry.Button())
    context.sourceButtonRect = b->GetGameObject().GetTransformAs<eng::RectTransform>();
  desc->Open(context);
}

}  // namespace game
