/*
 * Fills a map popup, places it, and hands the chosen map id on when the player enters. OnOpen
 * stores the context in the fallback fields and the difficulty list; SelectDifficulty then turns
 * that list and an index into the texts, the drop preview, the button states and currentMapId_.
 * EnterCurrentMap reads only currentMapId_, so a selection has to come before it. Later taps on
 * difficulty buttons run SelectDifficulty again without moving the popup.
 */
#include "game/UI/Maps/MapDescPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/UIAudio.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/RarityConfig.h"
#include "game/Maps/MapActionRuleSO.h"
#include "game/Maps/MapDropTableSO.h"
#include "game/UI/ButtonLook.h"
#include "game/UI/Maps/MapDescPanelContext.h"
#include "game/UI/Maps/MapFlow.h"
#include "game/UI/ModeFlow.h"

namespace game {
namespace {

// "RRGGBBAA" of the colour, each channel clamped and rounded to a byte.
std::string HexRgba(eng::Color color) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (float channel : {color.r, color.g, color.b, color.a}) {
    // NaN is caught first because clamp would let it through and lround has no defined result for
    // it. An alpha of 0.45 gives 114.75, rounds to 115 and is written as "73", high half first.
    const float clamped = std::isnan(channel) ? 0.f : std::clamp(channel, 0.f, 1.f);
    const int value = static_cast<int>(std::lround(clamped * 255.f));
    out.push_back(kHex[value >> 4]);
    out.push_back(kHex[value & 0x0F]);
  }
  return out;
}

// A point of the rectangle's own space in the container's space.
bool ToContainer(const eng::RectTransform& rect, const eng::RectTransform& container,
                 eng::Vector2 local, eng::Vector2& out) {
  // Screen space is the common ground for two rectangles under different parents; the result tells
  // whether the container could map the point back.
  return container.ScreenPointToLocal(rect.ScreenMatrix().Apply(local), out);
}

}  // namespace

void MapDescPanel::Awake() {
  RegisterSelf();
  EnsurePanelRect();
  BindButtons();
}

void MapDescPanel::OnDestroy() {
  for (eng::Button* b : {enterMapButton.Get(), closeButton.Get()})
    if (b) b->RemoveAllClickListeners();
  DestroyDifficultyButtons();
  UnregisterSelf();
  SlideAnimatedPanel::OnDestroy();
}

void MapDescPanel::BindButtons() {
  // The listeners hold a Ref instead of this, so a click that arrives after the panel has gone
  // finds null and does nothing. Removing old listeners first keeps one handler per button if this
  // runs again.
  eng::Ref<MapDescPanel> self(this);
  if (eng::Button* b = enterMapButton.Get()) {
    b->RemoveAllClickListeners();
    b->AddClickListener([self] {
      if (MapDescPanel* panel = self.Get()) panel->EnterCurrentMap();
    });
  }
  if (eng::Button* b = closeButton.Get()) {
    b->RemoveAllClickListeners();
    b->AddClickListener([self] {
      if (MapDescPanel* panel = self.Get()) panel->Close();
    });
  }
}

// Keeps a wired panelRect only if it is this object's rectangle or lies below it; otherwise
// placement would move something outside the panel.
void MapDescPanel::EnsurePanelRect() {
  eng::RectTransform* own = GetGameObject().GetTransformAs<eng::RectTransform>();
  if (!own) return;
  eng::RectTransform* current = panelRect.Get();
  const bool inside = current && (current == own || current->IsChildOf(*own));
  if (!inside) panelRect = own;
}

void MapDescPanel::OnOpen(const PanelContext& context) {
  SlideAnimatedPanel::OnOpen(context);
  const auto* c = std::any_cast<MapDescPanelContext>(&context);
  if (!c) return;
  EnsurePanelRect();
  // Copied into members because difficulty taps need these values after OnOpen has returned.
  fallbackMapId_ = c->mapId;
  fallbackDescription_ = c->description;
  fallbackRecommendedLevel_ = c->recommendedLevel;
  fallbackDrops_ = c->drops;
  SetLine(mapNameText.Get(), c->mapName);
  currentDifficulties_ = c->difficulties;
  // A map without difficulties gets a list of one built from its own values, so buttons and
  // selection follow the same path as for any other map.
  if (currentDifficulties_.empty())
    currentDifficulties_.push_back(NormalDifficulty(fallbackMapId_, fallbackDescription_,
                                                    fallbackRecommendedLevel_, fallbackDrops_));
  RebuildDifficultyButtons();
  // Must follow the rebuild: the selected look is set only on buttons that already exist.
  SelectDifficulty(c->defaultDifficultyIndex);
  PlaceBesideSource(c->sourceButtonRect.Get());
}

// An unwired label is skipped, and a blank value shows as "-" so the line does not look empty.
void MapDescPanel::SetLine(eng::TextLabel* label, const std::string& value) {
  if (label) label->SetText(eng::Text::IsBlank(value) ? "-" : value);
}

void MapDescPanel::DestroyDifficultyButtons() {
  for (const auto& ref : runtimeDifficultyButtons_)
    if (eng::Button* b = ref.Get()) {
      // Listeners go before the object does, so a button cannot call back even if it outlives this
      // call.
      b->RemoveAllClickListeners();
      GetScene().Destroy(b->GetGameObject());
    }
  runtimeDifficultyButtons_.clear();
}

void MapDescPanel::RebuildDifficultyButtons() {
  DestroyDifficultyButtons();
  eng::RectTransform* root = difficultyButtonRoot.Get();
  // The old buttons are already gone here, so without a root or factory the popup simply has none;
  // SelectDifficulty still fills the texts.
  if (!root || !difficultyButtonPrefab || currentDifficulties_.empty()) return;
  eng::Ref<MapDescPanel> self(this);
  for (size_t i = 0; i < currentDifficulties_.size(); ++i) {
    eng::Button* button = difficultyButtonPrefab(*root);
    if (!button) continue;
    const MapDifficultyInfo& difficulty = currentDifficulties_[i];
    // Unnamed difficulties are numbered from 1, so index 0 reads "Difficulty 1".
    const std::string label = eng::Text::IsBlank(difficulty.difficultyName)
                                  ? "Difficulty " + std::to_string(i + 1)
                                  : difficulty.difficultyName;
    const auto labels = button->GetGameObject().GetComponentsInChildren<eng::TextLabel>(true);
    if (!labels.empty()) labels.front()->SetText(label);
    // Captured by value, so each listener keeps its own index after the loop has moved on.
    const int index = static_cast<int>(i);
    button->RemoveAllClickListeners();
    button->AddClickListener([self, index] {
      UIAudio::PlayClick();
      if (MapDescPanel* panel = self.Get()) panel->SelectDifficulty(index);
    });
    runtimeDifficultyButtons_.emplace_back(button);
  }
}

void MapDescPanel::SelectDifficulty(int index) {
  // Reached when called before an opening has filled the list; the fallbacks are shown and the
  // selected index stays as it was.
  if (currentDifficulties_.empty()) {
    currentMapId_ = fallbackMapId_;
    SetLine(descriptionText.Get(), fallbackDescription_);
    SetLine(recommendedLevelText.Get(), fallbackRecommendedLevel_);
    ShowDropPreview(currentMapId_, fallbackDrops_);
    return;
  }
  const int count = static_cast<int>(currentDifficulties_.size());
  // Out-of-range indices go to the nearest end: with three difficulties, 5 selects 2 and -1
  // selects 0.
  selectedDifficultyIndex_ = std::clamp(index, 0, count - 1);
  const MapDifficultyInfo& d = currentDifficulties_[static_cast<size_t>(selectedDifficultyIndex_)];
  // Each field falls back by itself, so a difficulty may override just its level text and inherit
  // the rest.
  currentMapId_ = eng::Text::IsBlank(d.mapId) ? fallbackMapId_ : d.mapId;
  SetLine(descriptionText.Get(),
          eng::Text::IsBlank(d.description) ? fallbackDescription_ : d.description);
  SetLine(recommendedLevelText.Get(),
          eng::Text::IsBlank(d.recommendedLevel) ? fallbackRecommendedLevel_ : d.recommendedLevel);
  // Drops that are set but empty count as an override and do not bring back the fallback list.
  ShowDropPreview(currentMapId_, d.drops ? *d.drops : fallbackDrops_);
  for (size_t i = 0; i < runtimeDifficultyButtons_.size(); ++i)
    if (eng::Button* b = runtimeDifficultyButtons_[i].Get()) {
      const bool selected = static_cast<int>(i) == selectedDifficultyIndex_;
      // The chosen button stops taking clicks and the others are enabled again, undoing the
      // previous selection.
      b->SetInteractable(!selected);
      ButtonLook::SetSelected(*b, selected);
    }
}

void MapDescPanel::ShowDropPreview(const std::string& mapId,
                                   const std::vector<MapDropRateInfo>& drops) {
  eng::TextLabel* label = dropsText.Get();
  if (!label) return;
  std::string text;
  if (!TryBuildRarityPreview(mapId, text)) text = FormatLegacyDrops(drops);
  label->SetText(text);
}

// The mode controller's current map wins without a check that it is shown; only the directly wired
// map must be showing.
MapFlow* MapDescPanel::FindMapController() const {
  if (const ModeFlow* modes = modeController.Get())
    if (MapFlow* map = modes->CurrentMapFlow()) return map;
  MapFlow* map = mapController.Get();
  return map && map->IsShown() ? map : nullptr;
}

// Returns false at the first missing link, be it map, rule, table or percentages, and leaves text
// untouched so the caller can use the plain lines.
bool MapDescPanel::TryBuildRarityPreview(const std::string& mapId, std::string& text) {
  const MapFlow* map = FindMapController();
  std::shared_ptr<const MapActionRuleSO> rule;
  if (!map || !map->TryGetActionRule(mapId, rule) || !rule) return false;
  const auto table = rule->searchDropTable.get();
  if (!table) return false;
  const CollectionBuffService* buffs = collectionBuffService.Get();
  const auto* snapshot = buffs ? buffs->CurrentSnapshot() : nullptr;
  // Without a buff service or a snapshot the preview uses luck 0.
  const int luck = snapshot ? snapshot->dropRarityTierOffset : 0;
  if (!table->TryGetRarityPreviewPercents(luck, rarityPreviewPercents_)) return false;
  text = FormatRarityPreview(rarityPreviewPercents_, rarityConfig.get());
  return true;
}

std::string MapDescPanel::RarityDisplayName(Rarity rarity) {
  switch (rarity) {
    case Rarity::Common:
      return "普通";
    case Rarity::Uncommon:
      return "优秀";
    case Rarity::Rare:
      return "稀有";
    case Rarity::Epic:
      return "史诗";
    case Rarity::Legendary:
      return "传说";
  }
  // A value outside the named rarities is shown as its number.
  return std::to_string(static_cast<int>(rarity));
}

std::string MapDescPanel::FormatRarityPreview(const std::map<Rarity, float>& percents,
                                              const RarityConfig* rarityConfig) {
  std::string out;
  // Walks the fixed list and not the map, so the order is stable, a missing rarity prints 0% and
  // an entry outside the list is left out. Rare at 12.5 reads 稀有12.5% inside its colour tag.
  for (Rarity rarity : PreviewRarities) {
    const auto found = percents.find(rarity);
    const float percent = found == percents.end() ? 0.f : found->second;
    const eng::Color color = rarityConfig ? rarityConfig->GetColor(rarity) : eng::Color::White();
    if (!out.empty()) out += "  ";
    out += "<color=#" + HexRgba(color) + ">" + RarityDisplayName(rarity) +
           eng::Text::FormatUpTo(percent, 2) + "%</color>";
  }
  return out;
}

std::string MapDescPanel::FormatLegacyDrops(const std::vector<MapDropRateInfo>& drops) {
  std::string out;
  for (const MapDropRateInfo& drop : drops) {
    if (eng::Text::IsBlank(drop.itemType)) continue;
    if (!out.empty()) out += "\n";
    out += drop.itemType + ": " + eng::Text::FormatUpTo(drop.dropPercent, 2) + "%";
  }
  // Covers both an empty list and one whose entries all had blank kinds.
  return out.empty() ? "无" : out;
}

// Example: a container from -400 to 400 by -300 to 300, a button at (0, 100) with half size (50,
// 20), a panel half size of (150, 100) and a gap of 16. Above has 164 free, below 364, left and
// right 334 each, so the panel goes below, centred at (0, -36).
eng::Vector2 MapDescPanel::PlaceBeside(const eng::Rect& container, eng::Vector2 buttonCentre,
                                       eng::Vector2 buttonHalfSize, eng::Vector2 panelHalfSize,
                                       float gap, eng::Vector2 margin) {
  const float x = buttonCentre.x, y = buttonCentre.y;
  const float w = buttonHalfSize.x, h = buttonHalfSize.y;
  const float pw = panelHalfSize.x, ph = panelHalfSize.y;
  const float left = container.xMin(), bottom = container.yMin();
  const float right = container.xMax(), top = container.yMax();
  // Room is measured without the panel's size, so even the best side can be too small; the limits
  // further down may then push the panel over the button.
  const float above = top - (y + h + gap);
  const float below = (y - h - gap) - bottom;
  const float leftSpace = (x - w - gap) - left;
  const float rightSpace = right - (x + w + gap);
  eng::Vector2 centre;
  // Once this test fails, some other side beats above, so the later tests need only compare the
  // remaining sides with each other.
  if (above >= below && above >= leftSpace && above >= rightSpace) {
    centre = {x, y + h + gap + ph};
  } else if (below >= rightSpace && below >= leftSpace) {
    centre = {x, y - h - gap - ph};
  } else if (rightSpace >= leftSpace) {
    centre = {x + w + gap + pw, y};
  } else {
    centre = {x - w - gap - pw, y};
  }
  // These limits apply to the centre, hence the added half size: left -400, margin 16 and half
  // width 150 keep x at -234 or more. Unlike std::clamp, the two branches stay defined when the
  // panel is wider than the room and the limits cross.
  if (centre.x < left + margin.x + pw) {
    centre.x = left + margin.x + pw;
  } else if (centre.x > right - margin.x - pw) {
    centre.x = right - margin.x - pw;
  }
  if (centre.y < bottom + margin.y + ph) {
    centre.y = bottom + margin.y + ph;
  } else if (centre.y > top - margin.y - ph) {
    centre.y = top - margin.y - ph;
  }
  return centre;
}

void MapDescPanel::PlaceBesideSource(eng::RectTransform* source) {
  eng::RectTransform* panel = panelRect.Get();
  if (!source || !panel) return;
  eng::RectTransform* container = eng::RectTransform::Of(panel->Parent());
  if (!container) return;
  // Brings pending layout up to date first, since the texts and buttons have just changed and the
  // rectangles are read below.
  eng::Canvas::ForceUpdateCanvases();
  // Every canvas is drawn in screen space, so the screen maps stand in for the cameras.
  const eng::Rect button = source->GetRect();
  eng::Vector2 centre, min, max;
  if (!ToContainer(*source, *container, button.Center(), centre) ||
      !ToContainer(*source, *container, button.Min(), min) ||
      !ToContainer(*source, *container, button.Max(), max))
    return;
  // Taken from the mapped corners, so any scale between the two spaces is included; abs covers a
  // flipped axis. Corners (10, 20) and (110, 60) give (50, 20).
  const eng::Vector2 half{std::abs(max.x - min.x) / 2, std::abs(max.y - min.y) / 2};
  eng::Vector2 size = panel->GetRect().Size();
  // A panel not laid out yet has no size, which would put its centre where its edge belongs, so
  // layout is forced and the size read again.
  if (size.x <= 0 || size.y <= 0) {
    eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
    size = panel->GetRect().Size();
  }
  panel->SetAnchoredPosition(
      PlaceBeside(container->GetRect(), centre, half, size / 2, popupGap, popupMargin));
}

void MapDescPanel::EnterCurrentMap() {
  UIAudio::PlayClick();
  ModeFlow* modes = modeController.Get();
  // With no mode controller or no selected map the click still sounds, but nothing is entered.
  if (!modes || currentMapId_.empty()) return;
  modes->EnterMapFromDesc(currentMapId_);
}

}  // namespace game
