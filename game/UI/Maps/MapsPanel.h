#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/Maps/MapSelectionEntry.h"
#include "game/UI/SlideAnimatedPanel.h"

namespace eng {
class Button;
}

namespace game {

class MapDescPanel;

// The expedition screen's map list: a button per map; a tap opens the map description beside
// that button with the map's texts and difficulties. Opening closes any open description and
// binds every button again (replacing their listeners, so a handler is never doubled); closing
// closes the description too. The close and back buttons both close the list.
class MapsPanel : public SlideAnimatedPanel {
 public:
  using SlideAnimatedPanel::SlideAnimatedPanel;
  // One map button with what its description shows.
  struct MapButtonEntry : MapSelectionEntry {
    eng::Ref<eng::Button> button;

    const std::string& MapId() const { return mapId; }
    const std::string& MapName() const { return mapName; }
    const std::string& Description() const { return description; }
    const std::string& RecommendedLevel() const { return recommendedLevel; }
    const std::vector<MapDropRateInfo>& Drops() const { return drops; }
    const std::vector<MapDifficultyInfo>& Difficulties() const { return difficulties; }
    int32_t DefaultDifficultyIndex() const { return defaultDifficultyIndex; }
    eng::Button* Button() const { return button.Get(); }
  };

  std::vector<MapButtonEntry> mapButtons;
  eng::Ref<MapDescPanel> mapDescPanel;
  eng::Ref<eng::Button> closeButton, backButton;

  bool BlocksWorldInput() const override { return true; }
  void Close() override;
  void Awake() override;
  void OnDestroy() override;

  // Opens the description for the row (nothing without a description panel).
  void OpenMapDesc(const MapButtonEntry& entry);

 protected:
  void OnOpen(const PanelContext& context) override;
  void OnClose() override;

 private:
  void BindButtons();
};

}  // namespace game
