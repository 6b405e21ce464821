#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "game/Items/ItemData.h"
#include "game/Maps/MapDifficultyInfo.h"
#include "game/Maps/MapDropRateInfo.h"
#include "game/UI/SlideAnimatedPanel.h"

namespace eng {
class Button;
class RectTransform;
class TextLabel;
class Transform;
}  // namespace eng

namespace game {

class ModeFlow;
class CollectionBuffService;
class MapFlow;
class RarityConfig;

// The popup beside a tapped map button: the map's name, a button per difficulty, the chosen
// difficulty's description, recommended level and drop preview, and the enter button, which
// starts the expedition through the mode controller. A difficulty is only another map id.
//
// Opened with a MapDescPanelContext; any other context shows the panel as it was. It shows and
// hides in place (no slide). Opening, in order: the context's values become the fallbacks, the
// name is shown, the difficulty buttons are rebuilt, the default difficulty is selected (its
// index clamped), and the panel is placed beside the tapped button inside the container's
// margins. The drop preview is the chance of each rarity from the map's search drop table at
// the collection bonus's luck, else the authored plain drop lines.
class MapDescPanel : public SlideAnimatedPanel {
 public:
  using SlideAnimatedPanel::SlideAnimatedPanel;
  using ButtonFactory = std::function<eng::Button*(eng::Transform& parent)>;

  static constexpr std::array<Rarity, 5> PreviewRarities = {
      Rarity::Common, Rarity::Uncommon, Rarity::Rare, Rarity::Epic, Rarity::Legendary};

  // Handed over by the root: the expedition is entered through the mode controller, whose map
  // (else mapController, while shown) gives the drop preview at the collection bonus's luck.
  eng::Ref<ModeFlow> modeController;
  eng::Ref<MapFlow> mapController;
  eng::Ref<CollectionBuffService> collectionBuffService;

  eng::Ref<eng::TextLabel> mapNameText, descriptionText, recommendedLevelText, dropsText;
  std::shared_ptr<const RarityConfig> rarityConfig;
  eng::Ref<eng::RectTransform> difficultyButtonRoot;
  // Makes one difficulty button under the root (the template).
  ButtonFactory difficultyButtonPrefab;
  eng::Ref<eng::Button> enterMapButton, closeButton;
  eng::Ref<eng::RectTransform> panelRect;
  float popupGap = 16.f;
  eng::Vector2 popupMargin{16.f, 16.f};

  void Awake() override;
  void OnDestroy() override;

  void SelectDifficulty(int index);
  void EnterCurrentMap();

  const std::string& CurrentMapId() const { return currentMapId_; }
  int SelectedDifficultyIndex() const { return selectedDifficultyIndex_; }
  const std::vector<eng::Ref<eng::Button>>& RuntimeDifficultyButtons() const {
    return runtimeDifficultyButtons_;
  }

  // The preview line from rarity percentages: every preview rarity in order (0 when missing),
  // each "<color=#RRGGBBAA>" + name + percent ("0.##") + "%</color>", joined by two blanks;
  // white without a rarity configuration.
  static std::string FormatRarityPreview(const std::map<Rarity, float>& percents,
                                         const RarityConfig* rarityConfig);
  // The plain drop lines ("kind: 12.5%"), one per entry with a kind, or "无".
  static std::string FormatLegacyDrops(const std::vector<MapDropRateInfo>& drops);
  static std::string RarityDisplayName(Rarity rarity);
  // Where the popup's centre goes, all in the container's space: the side with the most room
  // (above, below, right, left, first of a tie), `gap` from the button, then pushed inside the
  // container by `margin`.
  static eng::Vector2 PlaceBeside(const eng::Rect& container, eng::Vector2 buttonCentre,
                                  eng::Vector2 buttonHalfSize, eng::Vector2 panelHalfSize,
                                  float gap, eng::Vector2 margin);

 protected:
  bool UseSlideAnimation() const override { return false; }
  void OnOpen(const PanelContext& context) override;

 private:
  void EnsurePanelRect();
  void BindButtons();
  void RebuildDifficultyButtons();
  void DestroyDifficultyButtons();
  void ShowDropPreview(const std::string& mapId, const std::vector<MapDropRateInfo>& drops);
  bool TryBuildRarityPreview(const std::string& mapId, std::string& text);
  MapFlow* FindMapController() const;
  void PlaceBesideSource(eng::RectTransform* source);
  static void SetLine(eng::TextLabel* label, const std::string& value);

  // One per difficulty, in list order.
  std::vector<eng::Ref<eng::Button>> runtimeDifficultyButtons_;
  std::map<Rarity, float> rarityPreviewPercents_;
  std::vector<MapDifficultyInfo> currentDifficulties_;
  std::string fallbackMapId_, fallbackDescription_, fallbackRecommendedLevel_;
  std::vector<MapDropRateInfo> fallbackDrops_;
  std::string currentMapId_;
  int selectedDifficultyIndex_ = 0;
};

}  // namespace game
