#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/Characters/PartyDropRules.h"
#include "game/UI/SlideAnimatedPanel.h"

namespace eng {
class Button;
class Canvas;
class GameObject;
class Transform;
struct PointerEventData;
}  // namespace eng

namespace game {

class CharacterAttributePanel;
class CharacterRuntime;
class HeroCard;
class PlayerManager;
class TeamPanelSlot;
class UIKit;
class UIManager;

// The party screen: one hero card per owned character, the active party in one zone and the
// reserve in the other. In fixed-slot mode (the default) each character keeps the slot it was
// last given per zone (memory kept while the panel lives, never saved); in list mode the cards
// follow the roster's order. A refresh rebuilds the cards from the roster: existing cards are
// reused by character id, missing ones built from the template, the rest destroyed. While open
// (and while sliding out) the panel refreshes on every roster change.
//
// Drag and drop: a card dropped on a zone maps, by the mode's rules, to one roster operation
// (or, in fixed-slot mode, to a change of the slot memory only); a refused or empty drop plays
// the fail sound and the card stays where it was lifted. A change plays the drop sound and runs
// a short flight of the displaced card (under the root canvas) during which roster events are
// ignored; the flight's end, or a later drop that cuts it short, destroys the flown card and
// refreshes. A card click opens the character screen, the recruit button the recruitment screen.
// Slides in from the left like every sliding panel; blocks world input.
class TeamPanel : public SlideAnimatedPanel {
 public:
  using SlideAnimatedPanel::SlideAnimatedPanel;
  using DropZone = PartyDropRules::Zone;
  // Builds one card object under the parent (the card template); it must carry a HeroCard.
  using HeroCardFactory = std::function<eng::GameObject*(eng::GameObject& parent)>;

  // ---- configuration (wired by Build)
  eng::Ref<eng::GameObject> activePartyRoot;   // its rectangle is the active drop zone
  eng::Ref<eng::GameObject> reservePartyRoot;  // its rectangle is the reserve drop zone
  HeroCardFactory HeroCardPrefab;
  eng::Ref<eng::Button> closeButton;
  eng::Ref<eng::Button> recruitButton;
  eng::Ref<CharacterAttributePanel> characterAttributePanel;  // optional: its type is opened
  eng::Ref<UIPanel> recruitPanel;                             // optional: its type is opened
  eng::Ref<PlayerManager> playerManager;  // the roster the cards show and the drops change
  float swapMoveDuration = 0.2f;
  bool verboseSwapLog = false;  // developer trace of drags and swaps
  bool useFixedSlots = true;
  std::vector<eng::Ref<TeamPanelSlot>> activeSlots;
  std::vector<eng::Ref<TeamPanelSlot>> reserveSlots;

  // The screen under `parent` (the popup layer), closed: four active slots and eight reserve
  // slots, or, with useFixedSlots false, two wrapping card lists.
  static TeamPanel& Build(UIKit& kit, eng::GameObject& parent, UIManager* panels,
                          bool fixedSlots = true);

  bool BlocksWorldInput() const override { return true; }
  void Awake() override;
  void OnDestroy() override;
  // Wires the close and recruit buttons, replacing their listeners.
  void BindButtons();

  void RefreshHeroCards();
  void RefreshVisibleHeroCards();

  // ---- called by HeroCard
  void OnHeroCardClicked(HeroCard* card);
  void OnHeroCardDragging(HeroCard* card, const eng::PointerEventData* data);
  void ClearDragPreviewTarget(HeroCard* card);
  // True when the roster or the slot memory changed (the cards are then placed by the panel).
  bool OnHeroCardDragEnd(HeroCard* card, const eng::PointerEventData* data);

  // ---- state, for views and tests
  DropZone ResolveDropZone(const eng::PointerEventData* data) const;
  HeroCard* CurrentPreviewTargetCard() const { return currentPreviewTargetCard_.Get(); }
  bool IsSwapInFlight() const { return static_cast<bool>(swapTween_); }
  bool IsOwnedCharacterRefreshSuppressed() const { return suppressOwnedCharacterRefresh_; }
  TeamPanelSlot* RememberedActiveSlot(const std::string& characterId) const;
  TeamPanelSlot* RememberedReserveSlot(const std::string& characterId) const;
  // Every card under the two roots, hidden ones included, in hierarchy order.
  std::vector<HeroCard*> CardsUnderRoots() const;

 protected:
  void OnOpen(const PanelContext& context) override;
  void OnClose() override;

 private:
  using SlotList = std::vector<eng::Ref<TeamPanelSlot>>;
  using SlotMemory = std::map<std::string, eng::Ref<TeamPanelSlot>>;
  using Runtime = std::shared_ptr<CharacterRuntime>;
  using RuntimeList = std::vector<Runtime>;
  using CardMap = std::map<std::string, HeroCard*>;

  void Subscribe();
  void Unsubscribe();
  void HandleOwnedCharactersChanged();
  // The swap trace line; callers build a message only while verboseSwapLog is on.
  void Trace(std::string_view message) const;
  static std::string CardName(const HeroCard* card);
  void Refresh();

  // ---- refresh
  void RebuildSlotLists();
  CardMap CollectExistingCards() const;
  HeroCard* TakeOrCreateCard(CardMap& existing, const Runtime& runtime, eng::GameObject& parent);
  void RefreshFixedZone(SlotList& slots, SlotMemory& memory, const RuntimeList& characters,
                        CardMap& existing, std::vector<HeroCard*>& used);
  void RefreshListZone(eng::GameObject& root, const RuntimeList& characters, CardMap& existing,
                       std::vector<HeroCard*>& used);
  void BindCard(HeroCard& card, const Runtime& runtime, std::vector<HeroCard*>& used);
  void DestroyUnusedCards(const std::vector<HeroCard*>& used);
  void DiscardCard(HeroCard& card);

  // ---- drop
  TeamPanelSlot* FindHitSlotInDropZone(DropZone zone, const eng::PointerEventData* data) const;
  HeroCard* FindTargetCardInDropZone(DropZone zone, const eng::PointerEventData* data,
                                     const HeroCard* dragged, bool trace) const;
  HeroCard* ResolvePreviewTarget(HeroCard* card, const eng::PointerEventData* data) const;
  void UpdatePreviewTarget(HeroCard* card);
  TeamPanelSlot* FindActiveSlotForCharacter(const Runtime& runtime) const;
  TeamPanelSlot* FindReserveSlotForCharacter(const Runtime& runtime) const;
  static void AssignSlot(SlotMemory& memory, const Runtime& runtime, TeamPanelSlot* slot);
  static void ClearSlot(SlotMemory& memory, const Runtime& runtime);
  bool ApplyFixedSlotDrop(PlayerManager& roster, DropZone zone, HeroCard& dragged,
                          TeamPanelSlot* slot, bool draggedIsActive);
  bool ApplyListDrop(PlayerManager& roster, DropZone zone, HeroCard& dragged, HeroCard* target,
                     bool draggedIsActive);
  eng::Canvas* RootCanvas() const;
  TeamPanelSlot* DestinationSlot(const Runtime& runtime);
  void PlayFixedSlotTransition(HeroCard* dragged, HeroCard* target);
  void PlaySwapOutAnimation(HeroCard* dragged, HeroCard* swappedOut);
  void KillSwapTween();

  eng::Ref<PlayerManager> subscribedRoster_;
  eng::TweenPtr swapTween_;
  bool suppressOwnedCharacterRefresh_ = false;
  bool destroying_ = false;
  eng::Ref<HeroCard> currentPreviewTargetCard_;
  SlotMemory activeSlotAssignments_;
  SlotMemory reserveSlotAssignments_;
  // Every card this panel built, so that a card lifted out of the zones is still found.
  std::vector<eng::Ref<HeroCard>> createdCards_;
};

}  // namespace game
