/*
 * Shows the roster as an active and a reserve zone of hero cards and turns card drops into roster
 * changes. A refresh reads both character lists, matches existing cards by character id, builds
 * missing ones and discards the rest. A drop is resolved to a zone, then to a slot or card, then
 * passed to PartyDropRules; a change ends in a card flight or a plain refresh. With fixed slots,
 * two maps remember who holds which slot; otherwise roster order places the cards. During a flight
 * a flag holds back refreshes from the roster event, so the flight's end must clear it and
 * refresh.
 */
#include "game/UI/TeamPanel.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/UIAudio.h"
#include "game/Characters/PartyDropRules.h"
#include "game/Characters/PlayerManager.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/HeroCard.h"
#include "game/UI/TeamPanelSlot.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIManager.h"

namespace game {
namespace {

using Role = UITheme::TextRole;
constexpr float kPanelWidth = 1040;
constexpr float kPanelHeight = 1760;
constexpr int kActiveSlotCount = 4;
// Has to fit the two rows of kColumns that Build asks for in the reserve zone: 2 * 4 = 8. More
// slots would be placed below the zone's computed height.
constexpr int kReserveSlotCount = 8;
constexpr int kColumns = 4;

const char* ZoneName(TeamPanel::DropZone zone) {
  switch (zone) {
    case TeamPanel::DropZone::Active:
      return "Active";
    case TeamPanel::DropZone::Reserve:
      return "Reserve";
    default:
      return "None";
  }
}

// Alive and not on its way out (a discarded card lingers until the frame ends).
bool Live(const eng::Ref<HeroCard>& card) { return card && !card.IsMarkedForDestroy(); }

// Cards and slot memory are keyed by character id, so a character with a blank id cannot be
// tracked and the refresh passes skip it.
bool HasId(const std::shared_ptr<CharacterRuntime>& runtime) {
  return runtime && !eng::Text::IsBlank(runtime->CharacterId());
}

// An object without a RectTransform counts as not hit.
bool Contains(const eng::GameObject& object, eng::Vector2 screenPoint) {
  const auto* rect = object.GetTransformAs<eng::RectTransform>();
  return rect && rect->ContainsScreenPoint(screenPoint);
}

// The card sits centred in its slot and takes part in layout again.
void CentreInSlot(HeroCard& card) {
  if (auto* rect = card.GetGameObject().GetTransformAs<eng::RectTransform>()) {
    // With anchors and pivot all at the middle, the anchored position {0, 0} below means the
    // centre of the slot, whatever its size.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition({0, 0});
  }
  if (auto* element = card.GetGameObject().GetComponent<eng::LayoutElement>())
    element->SetIgnoreLayout(false);
}

// The rect is in local space around the pivot, so the centre has to be computed: x = -50 with
// width 100 gives 0, but x = 0 with width 100 gives 50.
eng::Vector3 WorldCentre(const eng::RectTransform& rect) {
  const eng::Rect r = rect.GetRect();
  return rect.TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
}

eng::TextLabel& SectionLabel(UIKit& kit, eng::GameObject& parent, const char* name,
                             std::string text, eng::Vector2 at, float width) {
  eng::TextLabel& label = kit.Label(parent, name, std::move(text), Role::Body);
  // The height of 60 is repeated in Build, which moves y down by 60 after a section label; change
  // both together.
  UIKit::PlaceTopLeft(label.GetGameObject(), at, {width, 60});
  label.SetAlignment(eng::TextAnchor::MiddleLeft);
  label.SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
  label.SetRaycastTarget(false);
  return label;
}

// A zone of `rows` card rows: fixed slots (each an empty frame a card is bound into) or a
// wrapping list laid out by a grid.
eng::GameObject& BuildZone(UIKit& kit, eng::GameObject& parent, const char* name,
                           const char* slotPrefix, eng::Vector2 at, float width, int rows,
                           int slotCount, bool fixedSlots,
                           std::vector<eng::Ref<TeamPanelSlot>>& slots) {
  const UITheme& t = kit.Theme();
  // The width left over by four cards is split into five equal gaps, one on either side of a card.
  // With a width of 1000 and cards 200 wide, (1000 - 800) / 5 gives 40.
  const float gap = (width - kColumns * HeroCard::kWidth) / (kColumns + 1);
  // One more gap than there are rows. Two rows of cards 300 high with a gap of 40 need 600 + 120 =
  // 720.
  const float height = rows * HeroCard::kHeight + (rows + 1) * gap;
  eng::GameObject& zone = parent.GetScene().CreateUIObject(name, parent);
  UIKit::PlaceTopLeft(zone, at, {width, height});
  if (!fixedSlots) {
    // List mode makes no slots: the caller's slot list stays empty and cards become direct
    // children of the zone, where their sibling order decides the grid cell.
    auto& grid = zone.AddComponent<eng::GridLayoutGroup>();
    grid.SetCellSize({HeroCard::kWidth, HeroCard::kHeight});
    grid.SetSpacing({gap, gap});
    grid.SetPadding({gap, gap, gap, gap});
    grid.SetConstraint(eng::GridLayoutGroup::Constraint::FixedColumnCount);
    grid.SetConstraintCount(kColumns);
    return zone;
  }
  for (int i = 0; i < slotCount; ++i) {
    // Slots fill row by row: slot 5 lands in row 1, column 1, one card and two gaps in from the
    // left and from the top.
    const int row = i / kColumns;
    const int column = i % kColumns;
    eng::Image& frame = kit.Panel(zone, slotPrefix + std::to_string(i));
    frame.SetColor({1, 1, 1, 0.55f});
    UIKit::PlaceTopLeft(
        frame.GetGameObject(),
        {gap + column * (HeroCard::kWidth + gap), gap + row * (HeroCard::kHeight + gap)},
        {HeroCard::kWidth, HeroCard::kHeight});
    eng::TextLabel& empty = kit.Label(frame.GetGameObject(), "Empty", "空位", Role::Small);
    UIKit::Stretch(empty.GetGameObject());
    empty.SetAlignment(eng::TextAnchor::MiddleCenter);
    empty.SetColor(t.palette.mutedText);
    // The label covers the whole slot, so it must not take pointer input meant for what lies under
    // it.
    empty.SetRaycastTarget(false);
    auto& slot = frame.GetGameObject().AddComponent<TeamPanelSlot>();
    // The index counts within its zone, so both zones have a slot 0.
    slot.Initialize(i);
    slots.emplace_back(&slot);
  }
  return zone;
}

}  // namespace

// ---------------------------------------------------------------- building

TeamPanel& TeamPanel::Build(UIKit& kit, eng::GameObject& parent, UIManager* panels,
                            bool fixedSlots) {
  const UITheme& t = kit.Theme();
  eng::Scene& scene = parent.GetScene();
  const float pad = t.padding;
  const float touch = t.minTouchTarget;
  const float closeWidth = 2 * touch;  // fits "关闭" at the button size
  const float inner = kPanelWidth - 2 * pad;
  eng::GameObject& root = scene.CreateUIObject("TeamPanel", parent);
  UIKit::PlaceCentered(root, {0, 0}, {kPanelWidth, kPanelHeight});
  eng::Image& card = kit.Panel(root, "Card");
  UIKit::Stretch(card.GetGameObject());
  eng::GameObject& c = card.GetGameObject();

  // The component has to exist before the zones are built, because BuildZone writes the new slots
  // straight into its slot lists.
  auto& panel = root.AddComponent<TeamPanel>(panels);
  panel.layer = UILayer::Popup;
  panel.useFixedSlots = fixedSlots;

  eng::TextLabel& title = kit.Label(c, "Title", "队伍", Role::Title);
  UIKit::PlaceTopLeft(title.GetGameObject(), {pad, pad}, {inner - closeWidth, touch});
  title.SetAlignment(eng::TextAnchor::MiddleLeft);
  eng::Button& close = kit.Button(c, "CloseButton", "关闭", UIKit::ButtonStyle::Secondary);
  UIKit::PlaceTopLeft(close.GetGameObject(), {kPanelWidth - pad - closeWidth, pad},
                      {closeWidth, touch});
  panel.closeButton = &close;

  // y is the top edge of the next block, measured down from the panel's top. A block's height and
  // the spacing after it are added once it has been placed.
  float y = pad + touch;
  eng::TextLabel& hint =
      kit.Label(c, "Hint", "拖动角色卡调整出战阵容，点击卡片查看角色", Role::Small);
  UIKit::PlaceTopLeft(hint.GetGameObject(), {pad, y}, {inner, 56});
  hint.SetAlignment(eng::TextAnchor::MiddleLeft);
  hint.SetColor(t.palette.mutedText);
  hint.SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
  hint.SetRaycastTarget(false);
  y += 56 + t.spacing / 2;

  SectionLabel(kit, c, "ActiveTitle", "出战阵容", {pad, y}, inner);
  y += 60 + t.spacing / 2;
  eng::GameObject& active = BuildZone(kit, c, "ActivePartyRoot", "ActiveSlot", {pad, y}, inner, 1,
                                      kActiveSlotCount, fixedSlots, panel.activeSlots);
  // The zone's height comes from the card size and the computed gap, so it is read back here
  // instead of being worked out a second time.
  y += active.GetTransformAs<eng::RectTransform>()->SizeDelta().y + 2 * t.spacing;

  SectionLabel(kit, c, "ReserveTitle", "后备队伍", {pad, y}, inner);
  y += 60 + t.spacing / 2;
  eng::GameObject& reserve = BuildZone(kit, c, "ReservePartyRoot", "ReserveSlot", {pad, y}, inner,
                                       2, kReserveSlotCount, fixedSlots, panel.reserveSlots);
  panel.activePartyRoot = &active;
  panel.reservePartyRoot = &reserve;

  eng::Button& recruit = kit.Button(c, "RecruitButton", "招募");
  // Centred across the panel, (1040 - 420) / 2 = 310 from the left, with its bottom edge one
  // padding above the panel's bottom.
  UIKit::PlaceTopLeft(recruit.GetGameObject(),
                      {(kPanelWidth - 420) / 2, kPanelHeight - pad - touch}, {420, touch});
  panel.recruitButton = &recruit;

  // The card factory keeps this pointer for as long as the panel can build cards, so the kit has
  // to outlive the panel.
  UIKit* k = &kit;
  panel.HeroCardPrefab = [k](eng::GameObject& slotOrRoot) -> eng::GameObject* {
    return &HeroCard::Build(*k, slotOrRoot).GetGameObject();
  };
  // Buttons exist only now, after Awake: wire them.
  panel.BindButtons();
  // The panel starts hidden and without cards; OnOpen fills the zones.
  root.SetActive(false);
  return panel;
}

// ---------------------------------------------------------------- lifecycle

void TeamPanel::Awake() {
  RegisterSelf();
  BindButtons();
}

// Runs from Awake and again from Build, so the old listeners go first; otherwise one click could
// call Close twice. This also removes listeners added elsewhere.
void TeamPanel::BindButtons() {
  if (eng::Button* close = closeButton.Get()) {
    close->RemoveAllClickListeners();
    close->AddClickListener([this] { Close(); });
  }
  if (eng::Button* recruit = recruitButton.Get()) {
    recruit->RemoveAllClickListeners();
    recruit->AddClickListener([this] {
      UIManager* ui = Panels();
      // typeid on the dereferenced panel gives its dynamic type, so a class derived from UIPanel
      // is opened as itself. A click does nothing while no recruit panel or manager is set.
      if (UIPanel* target = recruitPanel.Get(); target && ui) ui->Open(typeid(*target), {}, true);
    });
  }
}

void TeamPanel::OnDestroy() {
  // Set before the tween is killed: the kill handler of a running flight ends in Refresh, which
  // must not build new cards on a panel being destroyed.
  destroying_ = true;
  Unsubscribe();
  for (eng::Button* button : {closeButton.Get(), recruitButton.Get()}) {
    if (button) button->RemoveAllClickListeners();
  }
  KillSwapTween();
  SlideAnimatedPanel::OnDestroy();
  UnregisterSelf();
}

void TeamPanel::OnOpen(const PanelContext& context) {
  Subscribe();
  // The cards are brought up to date before the base class starts the slide, so the panel comes in
  // showing the current roster.
  RefreshHeroCards();
  RefreshVisibleHeroCards();
  SlideAnimatedPanel::OnOpen(context);
}

void TeamPanel::OnClose() { Unsubscribe(); }

void TeamPanel::Subscribe() {
  // Dropping the earlier subscription first keeps a second opening from registering the handler
  // twice.
  Unsubscribe();
  if (PlayerManager* roster = playerManager.Get()) {
    roster->OnOwnedCharactersChanged.Add(this, &TeamPanel::HandleOwnedCharactersChanged);
    // The roster actually subscribed to is kept, so that Unsubscribe removes the handler from that
    // one even if playerManager has since been pointed elsewhere.
    subscribedRoster_ = roster;
  }
}

void TeamPanel::Unsubscribe() {
  if (PlayerManager* roster = subscribedRoster_.Get())
    roster->OnOwnedCharactersChanged.Remove(this, &TeamPanel::HandleOwnedCharactersChanged);
  subscribedRoster_.Reset();
}

void TeamPanel::HandleOwnedCharactersChanged() {
  if (!GetGameObject().ActiveInHierarchy()) {
    Trace("OwnedCharactersChanged ignored because panel is closed.");
    return;
  }
  // Nothing is lost by ignoring the event here: the end of the flight clears the flag and
  // refreshes from the roster as it is then.
  if (suppressOwnedCharacterRefresh_) {
    Trace("OwnedCharactersChanged suppressed during swap animation.");
    return;
  }
  Trace("OwnedCharactersChanged triggers immediate refresh.");
  // The highlight goes first because the refresh may discard the highlighted card or bind it to
  // another character.
  UpdatePreviewTarget(nullptr);
  Refresh();
}

// The flag is tested here, but the message has been built by then; callers that format text
// therefore test verboseSwapLog themselves first.
void TeamPanel::Trace(std::string_view message) const {
  if (verboseSwapLog) eng::Log::Info("[TeamPanel][Swap] " + std::string(message));
}

// Falls back to the character id when the name is blank, and gives placeholder text for a missing
// card or character so that log calls need no checks.
std::string TeamPanel::CardName(const HeroCard* card) {
  if (!card) return "null-card";
  if (!card->character) return "null-character";
  const std::string& name = card->character->CharacterName();
  return eng::Text::IsBlank(name) ? card->character->CharacterId() : name;
}

void TeamPanel::Refresh() {
  if (destroying_) return;
  RefreshHeroCards();
  RefreshVisibleHeroCards();
}

void TeamPanel::OnHeroCardClicked(HeroCard* card) {
  UIManager* ui = Panels();
  if (!card || !card->character || !ui) return;
  // The configured panel is looked up by its dynamic type; without one, the plain
  // CharacterAttributePanel type is used.
  const std::type_info& type = characterAttributePanel ? typeid(*characterAttributePanel.Get())
                                                       : typeid(CharacterAttributePanel);
  ui->Open(type, card->character, true);
}

// ---------------------------------------------------------------- refresh

void TeamPanel::RefreshHeroCards() {
  // The early exits here and below leave the cards already shown as they are.
  if (!HeroCardPrefab) {
    eng::Log::Warning("TeamPanel is missing HeroCardPrefab.");
    return;
  }
  PlayerManager* roster = playerManager.Get();
  if (!roster) {
    eng::Log::Warning("PlayerManager.Instance is null.");
    return;
  }
  // Has to run before the lists are read, since the party may not have been set up yet.
  roster->EnsureActivePartyInitialized();
  if (!activePartyRoot || !reservePartyRoot) {
    eng::Log::Warning("TeamPanel is missing activePartyRoot or reservePartyRoot.");
    return;
  }
  const RuntimeList party = roster->GetActivePartyCharacters(roster->ActivePartySize());
  const RuntimeList reserve = roster->GetReserveCharacters();
  // Collects the cards bound in this pass; a card that is not in it at the end gets discarded.
  std::vector<HeroCard*> used;
  if (!useFixedSlots) {
    // Both zones draw from the same map, so a card whose character moved from active to reserve,
    // or back, is reused instead of built again.
    CardMap existing = CollectExistingCards();
    RefreshListZone(*activePartyRoot, party, existing, used);
    // When one object serves as both roots, only the active party is laid out; a second pass would
    // order the same children by another list.
    if (reservePartyRoot.Get() != activePartyRoot.Get())
      RefreshListZone(*reservePartyRoot, reserve, existing, used);
  } else {
    RebuildSlotLists();
    CardMap existing = CollectExistingCards();
    RefreshFixedZone(activeSlots, activeSlotAssignments_, party, existing, used);
    RefreshFixedZone(reserveSlots, reserveSlotAssignments_, reserve, existing, used);
  }
  // Has to wait until both zones are filled, because a card still under the active root may have
  // been claimed by the reserve pass.
  DestroyUnusedCards(used);
}

void TeamPanel::RebuildSlotLists() {
  const auto rebuild = [](SlotList& slots, eng::GameObject* root) {
    std::erase_if(slots, [](const eng::Ref<TeamPanelSlot>& slot) { return !slot; });
    // Children are searched only when no slot is left. If one of four slots is gone, the remaining
    // three are kept as they are and in their order.
    if (!slots.empty() || !root) return;
    for (eng::Transform* child : root->GetTransform().Children()) {
      if (auto* slot = child->GetGameObject().GetComponent<TeamPanelSlot>())
        slots.emplace_back(slot);
    }
  };
  rebuild(activeSlots, activePartyRoot.Get());
  rebuild(reserveSlots, reservePartyRoot.Get());
}

std::vector<HeroCard*> TeamPanel::CardsUnderRoots() const {
  std::vector<HeroCard*> cards;
  eng::GameObject* active = activePartyRoot.Get();
  eng::GameObject* reserve = reservePartyRoot.Get();
  // A root shared by both zones is visited once, otherwise its cards would be listed twice.
  for (eng::GameObject* root : {active, reserve == active ? nullptr : reserve}) {
    if (!root) continue;
    for (HeroCard* card : root->GetComponentsInChildren<HeroCard>(true)) {
      if (!card->IsMarkedForDestroy()) cards.push_back(card);
    }
  }
  return cards;
}

TeamPanel::CardMap TeamPanel::CollectExistingCards() const {
  CardMap cards;
  for (HeroCard* card : CardsUnderRoots()) {
    // If two cards show the same character, the later one replaces the earlier in the map; the
    // earlier one then goes unused and is discarded at the end of the refresh.
    if (HasId(card->character)) cards[card->character->CharacterId()] = card;
  }
  // A card lifted by the finger sits under the root canvas: it stays its character's card, so
  // that a refresh during the drag never builds a second one.
  for (const eng::Ref<HeroCard>& ref : createdCards_) {
    // This pass comes second so that a lifted card wins over a card for the same character under
    // the roots.
    HeroCard* card = ref.Get();
    if (card && !card->IsMarkedForDestroy() && card->IsDragging() && HasId(card->character))
      cards[card->character->CharacterId()] = card;
  }
  return cards;
}

// Expects a character with an id, which both callers check first. A found card stays in the map,
// so the caller erases it once taken. Null means that no card could be built, and the character is
// skipped.
HeroCard* TeamPanel::TakeOrCreateCard(CardMap& existing, const Runtime& runtime,
                                      eng::GameObject& parent) {
  if (auto found = existing.find(runtime->CharacterId()); found != existing.end())
    return found->second;
  eng::GameObject* instance = HeroCardPrefab(parent);
  if (!instance) return nullptr;
  auto* card = instance->GetComponent<HeroCard>();
  if (!card) {
    eng::Log::Warning("HeroCardPrefab does not contain HeroCard component. (" + instance->Name() +
                      ")");
    GetScene().Destroy(*instance);
    return nullptr;
  }
  // Entries of destroyed cards are dropped whenever a new card is added, so the list does not keep
  // growing with each refresh that replaces cards.
  std::erase_if(createdCards_, [](const eng::Ref<HeroCard>& ref) { return !ref; });
  createdCards_.emplace_back(card);
  return card;
}

void TeamPanel::BindCard(HeroCard& card, const Runtime& runtime, std::vector<HeroCard*>& used) {
  card.teamPanel = this;
  card.SetData(runtime);
  // A reused card may still carry the highlight from a drag.
  card.SetPreviewHighlighted(false);
  used.push_back(&card);
}

void TeamPanel::RefreshFixedZone(SlotList& slots, SlotMemory& memory, const RuntimeList& characters,
                                 CardMap& existing, std::vector<HeroCard*>& used) {
  // The slots are emptied first, so one that receives no character in this pass does not keep
  // pointing at its former card.
  for (const eng::Ref<TeamPanelSlot>& slot : slots) {
    if (slot) slot->SetCard(nullptr);
  }
  const auto inList = [&slots](const TeamPanelSlot* slot) {
    return std::any_of(slots.begin(), slots.end(),
                       [slot](const eng::Ref<TeamPanelSlot>& s) { return s.Get() == slot; });
  };
  std::set<std::string> present;
  for (const Runtime& runtime : characters) {
    if (HasId(runtime)) present.insert(runtime->CharacterId());
  }
  // Forgets characters that have left this zone and slots that are gone or no longer belong to the
  // list. This also clears the old zone's entry after a character changes zone.
  std::erase_if(memory, [&](const auto& entry) {
    return !present.contains(entry.first) || !entry.second || !inList(entry.second.Get());
  });

  // A character keeps its remembered slot unless that was already taken in this pass; otherwise it
  // gets the first free one. If A remembers slot 2 and B is new, A stays in slot 2, B takes slot
  // 0, and slot 1 stays empty.
  std::set<const TeamPanelSlot*> taken;
  for (const Runtime& runtime : characters) {
    if (!HasId(runtime)) continue;
    TeamPanelSlot* slot = nullptr;
    if (auto remembered = memory.find(runtime->CharacterId()); remembered != memory.end()) {
      TeamPanelSlot* candidate = remembered->second.Get();
      if (candidate && !taken.contains(candidate)) slot = candidate;
    }
    if (!slot) {
      for (const eng::Ref<TeamPanelSlot>& free : slots) {
        if (free && !taken.contains(free.Get())) {
          slot = free.Get();
          break;
        }
      }
      // More characters than slots: with eight reserve slots the ninth character gets no card, and
      // a card it had before is discarded as unused.
      if (!slot) continue;
      memory[runtime->CharacterId()] = slot;
    }
    taken.insert(slot);

    HeroCard* card = TakeOrCreateCard(existing, runtime, slot->GetGameObject());
    if (!card) continue;
    // Taken out so that the reserve pass cannot claim the same card again.
    existing.erase(runtime->CharacterId());
    if (card->IsDragging()) {
      // Lifted: it returns to its new slot when the finger lets go.
      card->SetOriginalSlot(slot->GetTransform(), slot->GetTransform().ChildCount());
    } else {
      if (card->GetTransform().Parent() != &slot->GetTransform())
        card->GetTransform().SetParent(&slot->GetTransform(), false);
      CentreInSlot(*card);
    }
    BindCard(*card, runtime, used);
    // The slot also refers to a card that is still in the air, so hovering over that slot finds
    // the dragged card itself, which ResolvePreviewTarget turns into no target.
    slot->SetCard(card);
  }
}

void TeamPanel::RefreshListZone(eng::GameObject& root, const RuntimeList& characters,
                                CardMap& existing, std::vector<HeroCard*>& used) {
  eng::Transform& parent = root.GetTransform();
  for (size_t i = 0; i < characters.size(); ++i) {
    const Runtime& runtime = characters[i];
    if (!HasId(runtime)) continue;
    HeroCard* card = TakeOrCreateCard(existing, runtime, root);
    if (!card) continue;
    existing.erase(runtime->CharacterId());
    if (card->IsDragging()) {
      // A lifted card is not moved here; it is given its place in the roster order as the position
      // to return to.
      card->SetOriginalSlot(parent, static_cast<int>(i));
    } else {
      if (card->GetTransform().Parent() != &parent) card->GetTransform().SetParent(&parent, false);
      if (auto* element = card->GetGameObject().GetComponent<eng::LayoutElement>())
        element->SetIgnoreLayout(false);
      // Puts the card at its roster position, which pushes leftover cards towards the end. With
      // four characters and one card lifted, the parent has three children, so index 3 is clamped
      // to 2. The inner max keeps the upper bound from falling below the lower one, which
      // std::clamp does not allow.
      card->GetTransform().SetSiblingIndex(
          std::clamp(static_cast<int>(i), 0, std::max(parent.ChildCount() - 1, 0)));
    }
    BindCard(*card, runtime, used);
  }
}

void TeamPanel::DestroyUnusedCards(const std::vector<HeroCard*>& used) {
  const auto isUsed = [&used](const HeroCard* card) {
    return std::find(used.begin(), used.end(), card) != used.end();
  };
  // CardsUnderRoots returns its own list, so discarding a card, which detaches it from the root,
  // does not disturb this loop.
  for (HeroCard* card : CardsUnderRoots()) {
    if (!isUsed(card)) DiscardCard(*card);
  }
  // A card in the air is not under either root. If its character has left the roster, this second
  // pass is what removes it.
  for (const eng::Ref<HeroCard>& ref : createdCards_) {
    HeroCard* card = ref.Get();
    if (card && !card->IsMarkedForDestroy() && card->IsDragging() && !isUsed(card))
      DiscardCard(*card);
  }
}

void TeamPanel::DiscardCard(HeroCard& card) {
  // Otherwise the next preview change would try to switch off the highlight of a card that is
  // being destroyed.
  if (currentPreviewTargetCard_.Get() == &card) currentPreviewTargetCard_.Reset();
  eng::GameObject& object = card.GetGameObject();
  // Out of the zone at once: a refresh later in this frame neither finds nor counts it.
  object.SetActive(false);
  object.GetTransform().SetParent(nullptr, false);
  GetScene().Destroy(object);
}

void TeamPanel::RefreshVisibleHeroCards() {
  // Cards outside the roots, such as one being dragged or in flight, are not redrawn here.
  for (HeroCard* card : CardsUnderRoots()) card->RefreshCard();
}

// ---------------------------------------------------------------- drop zones and targets

TeamPanel::DropZone TeamPanel::ResolveDropZone(const eng::PointerEventData* data) const {
  if (!data) return DropZone::None;
  // The active zone is tested first and wins if the two overlap. The gaps between slots belong to
  // the zone too, so a zone can be hit without a slot being hit.
  if (activePartyRoot && Contains(*activePartyRoot, data->position)) return DropZone::Active;
  if (reservePartyRoot && Contains(*reservePartyRoot, data->position)) return DropZone::Reserve;
  return DropZone::None;
}

// Null when the point lies in a gap; a drop there is refused, because a fixed-slot drop needs a
// slot.
TeamPanelSlot* TeamPanel::FindHitSlotInDropZone(DropZone zone,
                                                const eng::PointerEventData* data) const {
  if (zone == DropZone::None || !data) return nullptr;
  for (const eng::Ref<TeamPanelSlot>& slot :
       zone == DropZone::Active ? activeSlots : reserveSlots) {
    if (slot && slot->GetGameObject().ActiveInHierarchy() &&
        Contains(slot->GetGameObject(), data->position))
      return slot.Get();
  }
  return nullptr;
}

HeroCard* TeamPanel::FindTargetCardInDropZone(DropZone zone, const eng::PointerEventData* data,
                                              const HeroCard* dragged, bool trace) const {
  eng::GameObject* root = zone == DropZone::Active    ? activePartyRoot.Get()
                          : zone == DropZone::Reserve ? reservePartyRoot.Get()
                                                      : nullptr;
  if (!root || !data) return nullptr;
  for (HeroCard* card : root->GetComponentsInChildren<HeroCard>(true)) {
    // The dragged card lies under the pointer itself, so it has to be left out or it could be
    // found as its own target.
    if (card == dragged || card->IsMarkedForDestroy() ||
        !Contains(card->GetGameObject(), data->position))
      continue;
    if (trace) {
      if (verboseSwapLog)
        Trace(
            eng::Text::Format("Resolved target by direct card hit: target={0} zone={1} "
                              "screenPoint=({2:0.#}, {3:0.#})",
                              CardName(card), ZoneName(zone), data->position.x, data->position.y));
    }
    return card;
  }
  if (trace)
    if (verboseSwapLog)
      Trace(eng::Text::Format("No direct card hit in zone={0}. Treat as blank-area drop.",
                              ZoneName(zone)));
  return nullptr;
}

// Follows the same lookup as OnHeroCardDragEnd, so the card highlighted during the drag is the one
// that a drop at that point would act on.
HeroCard* TeamPanel::ResolvePreviewTarget(HeroCard* card, const eng::PointerEventData* data) const {
  if (!card || !data) return nullptr;
  const DropZone zone = ResolveDropZone(data);
  if (zone == DropZone::None) return nullptr;
  if (!useFixedSlots) return FindTargetCardInDropZone(zone, data, card, false);
  TeamPanelSlot* slot = FindHitSlotInDropZone(zone, data);
  HeroCard* target = slot ? slot->CurrentCard() : nullptr;
  return target == card ? nullptr : target;
}

void TeamPanel::OnHeroCardDragging(HeroCard* card, const eng::PointerEventData* data) {
  UpdatePreviewTarget(ResolvePreviewTarget(card, data));
}

void TeamPanel::ClearDragPreviewTarget(HeroCard*) { UpdatePreviewTarget(nullptr); }

void TeamPanel::UpdatePreviewTarget(HeroCard* card) {
  // Moving the pointer about over the same card ends here, so the highlight is switched only when
  // the target changes.
  if (card == currentPreviewTargetCard_.Get()) return;
  if (HeroCard* previous = currentPreviewTargetCard_.Get()) previous->SetPreviewHighlighted(false);
  currentPreviewTargetCard_ = card;
  if (card) card->SetPreviewHighlighted(true);
}

// ---------------------------------------------------------------- slot memory

TeamPanelSlot* TeamPanel::RememberedActiveSlot(const std::string& characterId) const {
  // Null both for a character without an entry and for one whose slot has been destroyed.
  auto found = activeSlotAssignments_.find(characterId);
  return found == activeSlotAssignments_.end() ? nullptr : found->second.Get();
}

TeamPanelSlot* TeamPanel::RememberedReserveSlot(const std::string& characterId) const {
  auto found = reserveSlotAssignments_.find(characterId);
  return found == reserveSlotAssignments_.end() ? nullptr : found->second.Get();
}

TeamPanelSlot* TeamPanel::FindActiveSlotForCharacter(const Runtime& runtime) const {
  if (!runtime) return nullptr;
  // Memory is asked first. The search through the slots covers a character shown in one without an
  // entry, and compares runtime objects, not ids.
  if (TeamPanelSlot* remembered = RememberedActiveSlot(runtime->CharacterId())) return remembered;
  for (const eng::Ref<TeamPanelSlot>& slot : activeSlots) {
    if (slot && slot->CurrentCard() && slot->CurrentCard()->character == runtime) return slot.Get();
  }
  return nullptr;
}

TeamPanelSlot* TeamPanel::FindReserveSlotForCharacter(const Runtime& runtime) const {
  if (!runtime) return nullptr;
  if (TeamPanelSlot* remembered = RememberedReserveSlot(runtime->CharacterId())) return remembered;
  for (const eng::Ref<TeamPanelSlot>& slot : reserveSlots) {
    if (slot && slot->CurrentCard() && slot->CurrentCard()->character == runtime) return slot.Get();
  }
  return nullptr;
}

void TeamPanel::AssignSlot(SlotMemory& memory, const Runtime& runtime, TeamPanelSlot* slot) {
  // A null slot leaves the map untouched. This matters in a swap where the dragged character's
  // former slot is unknown: the other character then gets a place at the next refresh.
  if (!HasId(runtime) || !slot) return;
  memory[runtime->CharacterId()] = slot;
}

void TeamPanel::ClearSlot(SlotMemory& memory, const Runtime& runtime) {
  if (runtime) memory.erase(runtime->CharacterId());
}

// ---------------------------------------------------------------- drop rules

bool TeamPanel::OnHeroCardDragEnd(HeroCard* card, const eng::PointerEventData* data) {
  PlayerManager* roster = playerManager.Get();
  if (!card || !card->character || !roster) return false;
  roster->EnsureActivePartyInitialized();
  // The rule below may refresh the panel at once and discard either card, so both are held by
  // reference and fetched again after it.
  const eng::Ref<HeroCard> dragged(card);
  const DropZone zone = ResolveDropZone(data);
  TeamPanelSlot* slot = nullptr;
  eng::Ref<HeroCard> target;
  if (zone != DropZone::None) {
    if (useFixedSlots) {
      slot = FindHitSlotInDropZone(zone, data);
      target = slot ? slot->CurrentCard() : nullptr;
    } else {
      target = FindTargetCardInDropZone(zone, data, card, true);
    }
  }
  // Both memberships are read before the rule changes the roster; afterwards they could no longer
  // tell whether the drop crossed zones.
  const bool draggedIsActive = roster->IsInActiveParty(card->character);
  const bool targetWasActive =
      target && target->character && roster->IsInActiveParty(target->character);
  if (zone == DropZone::None) {
    Trace("DragEnd ignored: drop zone is None.");
    UIAudio::PlayDragFail();
    return false;
  }
  // The rule may raise the roster event, which refreshes the panel at once (not suppressed yet).
  const bool changed = useFixedSlots
                           ? ApplyFixedSlotDrop(*roster, zone, *card, slot, draggedIsActive)
                           : ApplyListDrop(*roster, zone, *card, target.Get(), draggedIsActive);
  if (!changed) {
    UIAudio::PlayDragFail();
    if (verboseSwapLog)
      Trace("DragEnd produced no data change. dragged=" + CardName(dragged.Get()) +
            " target=" + CardName(target.Get()));
    return false;
  }
  UIAudio::PlayDragDrop();
  if (verboseSwapLog)
    Trace(eng::Text::Format(
        "DragEnd changed. dragged={0} target={1} draggedIsActive={2} targetWasActive={3}",
        CardName(dragged.Get()), CardName(target.Get()), draggedIsActive, targetWasActive));
  if (useFixedSlots) {
    // Used for every accepted fixed-slot drop, even without a card to displace; the transition
    // then just refreshes.
    PlayFixedSlotTransition(dragged.Get(), target.Get());
  } else if (target && target->character && draggedIsActive != targetWasActive) {
    Trace("Cross-zone swap detected. Play swap animation.");
    PlaySwapOutAnimation(dragged.Get(), target.Get());
  } else {
    Trace("No swap animation branch. Refresh hero cards immediately.");
    // Released before the refresh, so that the zone is laid out without the placeholder.
    if (HeroCard* d = dragged.Get()) d->ReleasePlaceholder();
    Refresh();
  }
  return true;
}

bool TeamPanel::ApplyFixedSlotDrop(PlayerManager& roster, DropZone zone, HeroCard& dragged,
                                   TeamPanelSlot* slot, bool draggedIsActive) {
  if (!slot) return false;
  // The character, the target and both former slots are taken before the rule runs. The rule may
  // trigger a refresh that rebinds cards and drops the memory entry of a character that changed
  // zone.
  const Runtime runtime = dragged.character;
  HeroCard* target = slot->CurrentCard();
  const Runtime other = target ? target->character : nullptr;
  TeamPanelSlot* formerActive = FindActiveSlotForCharacter(runtime);
  TeamPanelSlot* formerReserve = FindReserveSlotForCharacter(runtime);

  using Outcome = PartyDropRules::Outcome;
  // The assignments made after this call overwrite slots that such a refresh may have picked, and
  // the next refresh places the cards by them.
  switch (PartyDropRules(roster).DropOnSlot(zone, runtime, other, draggedIsActive)) {
    case Outcome::Refused:
      return false;
    // Both characters are in the active party. Dragging from slot 0 onto slot 2 gives the dragged
    // one slot 2 and the other slot 0.
    case Outcome::SwappedPositions:
      AssignSlot(activeSlotAssignments_, runtime, slot);
      AssignSlot(activeSlotAssignments_, other, formerActive);
      return true;
    // One character enters the party and the other leaves it, each taking the place the other had.
    // Entries not cleared here belong to a zone the character has left, and the next refresh drops
    // them.
    case Outcome::SwappedMembers:
      if (zone == DropZone::Active) {
        AssignSlot(activeSlotAssignments_, runtime, slot);
        ClearSlot(reserveSlotAssignments_, runtime);
        AssignSlot(reserveSlotAssignments_, other, formerReserve);
      } else {
        AssignSlot(reserveSlotAssignments_, runtime, slot);
        AssignSlot(activeSlotAssignments_, other, formerActive);
      }
      return true;
    case Outcome::Joined:
      AssignSlot(activeSlotAssignments_, runtime, slot);
      ClearSlot(reserveSlotAssignments_, runtime);
      return true;
    case Outcome::Left:
      AssignSlot(reserveSlotAssignments_, runtime, slot);
      ClearSlot(activeSlotAssignments_, runtime);
      return true;
    // The roster stays as it was and only the remembered slot may change, which is handled below.
    case Outcome::SlotOnly:
      break;
  }
  if (zone == DropZone::Active) {
    AssignSlot(activeSlotAssignments_, runtime, slot);
    // Dropping a card back on its own slot counts as no change, so the caller plays the failure
    // sound.
    return slot != formerActive;
  }
  AssignSlot(reserveSlotAssignments_, runtime, slot);
  // An occupied reserve slot means a trade: moving from slot 1 to slot 5 sends the other character
  // to slot 1. Without a known former slot there is nothing to trade, and the result is false.
  if (target && target != &dragged && other) {
    AssignSlot(reserveSlotAssignments_, other, formerReserve);
    return formerReserve != nullptr && formerReserve != slot;
  }
  return slot != formerReserve;
}

// List mode keeps no slot memory; the order comes from the roster lists, so the rule's answer is
// the whole result.
bool TeamPanel::ApplyListDrop(PlayerManager& roster, DropZone zone, HeroCard& dragged,
                              HeroCard* target, bool draggedIsActive) {
  return PartyDropRules(roster).DropInList(zone, dragged.character,
                                           target ? target->character : nullptr, draggedIsActive);
}

// ---------------------------------------------------------------- transitions

eng::Canvas* TeamPanel::RootCanvas() const {
  eng::Canvas* canvas = GetGameObject().GetComponentInParent<eng::Canvas>(true);
  return canvas ? &canvas->RootCanvas() : nullptr;
}

// The roster decides which zone's memory to ask, so this must be called after the drop has updated
// both. Null if the character is in neither list or has no remembered slot.
TeamPanelSlot* TeamPanel::DestinationSlot(const Runtime& runtime) {
  PlayerManager* roster = playerManager.Get();
  if (!runtime || !roster) return nullptr;
  if (roster->IsInActiveParty(runtime)) return RememberedActiveSlot(runtime->CharacterId());
  const RuntimeList reserve = roster->GetReserveCharacters();
  if (std::find(reserve.begin(), reserve.end(), runtime) != reserve.end())
    return RememberedReserveSlot(runtime->CharacterId());
  return nullptr;
}

// A local handle keeps the tween alive while Kill runs, because the kill handler resets swapTween_
// in the middle of it.
void TeamPanel::KillSwapTween() {
  // Killing runs the flight's own kill handling at once (it clears the handle).
  if (eng::TweenPtr running = swapTween_) running->Kill(false);
  swapTween_.reset();
}

void TeamPanel::PlayFixedSlotTransition(HeroCard* draggedCard, HeroCard* targetCard) {
  const eng::Ref<HeroCard> dragged(draggedCard);
  const eng::Ref<HeroCard> target(targetCard);
  if (!dragged) {
    Refresh();
    return;
  }
  // The running flight is cut short first: its end clears the suppression and refreshes, so
  // the suppression for this flight is set only after it.
  KillSwapTween();
  suppressOwnedCharacterRefresh_ = true;
  UpdatePreviewTarget(nullptr);
  RebuildSlotLists();
  eng::Canvas* canvas = RootCanvas();
  if (!canvas || !Live(dragged)) {
    // The early exits after the flag was set have to clear it again, or later roster events would
    // be ignored.
    suppressOwnedCharacterRefresh_ = false;
    Refresh();
    return;
  }
  // The dragged card goes straight into its new slot; only the card it displaced flies.
  if (TeamPanelSlot* destination = DestinationSlot(dragged->character)) {
    eng::Transform& card = dragged->GetTransform();
    card.SetParent(&destination->GetTransform(), false);
    card.SetAsLastSibling();
    CentreInSlot(*dragged);
  }
  // There is a flight only when another live card with a character was displaced and its new slot
  // is known. Joining through an empty slot, for example, gives null and ends in the plain refresh
  // below.
  TeamPanelSlot* targetSlot = Live(target) && target.Get() != dragged.Get() && target->character
                                  ? DestinationSlot(target->character)
                                  : nullptr;
  auto* targetRect =
      targetSlot ? target->GetGameObject().GetTransformAs<eng::RectTransform>() : nullptr;
  auto* slotRect =
      targetSlot ? targetSlot->GetGameObject().GetTransformAs<eng::RectTransform>() : nullptr;
  if (!targetRect || !slotRect) {
    suppressOwnedCharacterRefresh_ = false;
    Refresh();
    return;
  }
  targetRect->SetParent(&canvas->GetTransform(), true);
  targetRect->SetAsLastSibling();
  // Keeps layout from placing the card while the tween moves it.
  if (auto* element = target->GetGameObject().GetComponent<eng::LayoutElement>())
    element->SetIgnoreLayout(true);
  auto sequence = eng::Sequence::Create();
  // A duration of zero or less becomes 0.01, so the tween still runs and its end handler does the
  // clean-up.
  sequence->Join(
      eng::Tweens::Move(*targetRect, WorldCentre(*slotRect), std::max(swapMoveDuration, 0.01f)));
  sequence->SetEase(eng::Ease::OutCubic);
  // Serves only to tell this flight from a later one. Capturing the shared handle in the
  // sequence's own callbacks would make the sequence keep itself alive.
  const eng::Tween* flight = sequence.get();
  eng::Ref<TeamPanel> self(this);
  const auto finish = [self, target, flight] {
    TeamPanel* panel = self.Get();
    // The same handler serves completion and kill. The first call clears the handle, so a second
    // one stops here, as does a call from a flight that has since been replaced.
    if (!panel || panel->swapTween_.get() != flight) return;
    panel->swapTween_.reset();
    panel->suppressOwnedCharacterRefresh_ = false;
    // The flown card is under the root canvas, where the refresh does not look for it. It has to
    // go first, because the refresh builds a new card in the slot and both would be visible.
    if (HeroCard* flown = target.Get()) panel->DiscardCard(*flown);
    panel->Refresh();
  };
  sequence->OnComplete(finish);
  sequence->OnKill(finish);
  swapTween_ = sequence;
}

void TeamPanel::PlaySwapOutAnimation(HeroCard* draggedCard, HeroCard* swappedOutCard) {
  const eng::Ref<HeroCard> dragged(draggedCard);
  const eng::Ref<HeroCard> swappedOut(swappedOutCard);
  if (!dragged || !swappedOut) {
    UpdatePreviewTarget(nullptr);
    Trace("Swap animation aborted because draggedCard or swappedOutCard is null.");
    Refresh();
    return;
  }
  // A drop during a flight: the running flight ends first and its end refresh already shows
  // the roster with this drop's change, so there is nothing left to fly.
  if (swapTween_) {
    KillSwapTween();
    UpdatePreviewTarget(nullptr);
    return;
  }
  // Parent and index are noted before anything moves, because the dragged card is about to take
  // exactly this place.
  eng::Transform* targetParent = swappedOut->GetTransform().Parent();
  const int targetIndex = swappedOut->GetTransform().SiblingIndex();
  // The dragged card went back to where it was lifted; its place is laid out now so that the
  // flight ends where the card is drawn, not at the parent's anchor.
  if (auto* parent = eng::RectTransform::Of(dragged->GetTransform().Parent()))
    eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*parent);
  const eng::Vector3 end = dragged->GetPlaceholderWorldPosition();
  auto* rect = swappedOut->GetGameObject().GetTransformAs<eng::RectTransform>();
  eng::Canvas* canvas = RootCanvas();
  if (!rect || !canvas || !targetParent) {
    if (verboseSwapLog)
      Trace(
          eng::Text::Format("Swap animation fallback refresh. cardRectNull={0} rootCanvasNull={1} "
                            "targetParentNull={2}",
                            rect == nullptr, canvas == nullptr, targetParent == nullptr));
    Refresh();
    return;
  }
  // Set only after the last early return, so the fallbacks above have no flag to clear.
  suppressOwnedCharacterRefresh_ = true;
  UpdatePreviewTarget(nullptr);
  if (verboseSwapLog)
    Trace("Swap animation start. swappedOut=" + CardName(swappedOut.Get()) +
          " dragged=" + CardName(dragged.Get()));
  dragged->PlaceIntoSlot(targetParent, targetIndex);
  if (auto* element = dragged->GetGameObject().GetComponent<eng::LayoutElement>())
    element->SetIgnoreLayout(false);
  // The element is added if missing, since without one the card could not opt out of layout during
  // the flight.
  swappedOut->GetGameObject().GetOrAddComponent<eng::LayoutElement>().SetIgnoreLayout(true);
  rect->SetParent(&canvas->GetTransform(), true);
  rect->SetAsLastSibling();

  auto flight = eng::Tweens::Move(*rect, end, std::max(swapMoveDuration, 0.01f));
  flight->SetEase(eng::Ease::OutCubic);
  const eng::Tween* handle = flight.get();
  // Shared by both callbacks: once the flight has completed, a kill that follows must not discard
  // and refresh a second time.
  auto completed = std::make_shared<bool>(false);
  eng::Ref<TeamPanel> self(this);
  flight->OnComplete([self, dragged, swappedOut, handle, completed] {
    TeamPanel* panel = self.Get();
    *completed = true;
    if (!panel) return;
    // Cleared only if it still holds this flight, so that a newer one is not forgotten.
    if (panel->swapTween_.get() == handle) panel->swapTween_.reset();
    panel->suppressOwnedCharacterRefresh_ = false;
    if (panel->verboseSwapLog)
      panel->Trace("Swap animation complete. swappedOut=" + CardName(swappedOut.Get()));
    if (HeroCard* d = dragged.Get()) d->ReleasePlaceholder();
    // The refresh then builds a new card for this character in the zone it moved to.
    if (HeroCard* flown = swappedOut.Get()) panel->DiscardCard(*flown);
    panel->Refresh();
  });
  flight->OnKill([self, dragged, swappedOut, handle, completed] {
    TeamPanel* panel = self.Get();
    // Past this point the flight was cut short, and the same clean-up is done as on completion.
    if (!panel || *completed) return;
    panel->suppressOwnedCharacterRefresh_ = false;
    if (panel->swapTween_.get() == handle) panel->swapTween_.reset();
    panel->Trace("Swap tween interrupted. Force refresh.");
    if (HeroCard* d = dragged.Get()) d->ReleasePlaceholder();
    // The flown card sits under the root canvas, out of every refresh's reach.
    if (HeroCard* flown = swappedOut.Get()) panel->DiscardCard(*flown);
    // PlaySwapOutAnimation relies on this refresh when a new drop interrupts a flight: it kills
    // the tween and returns without refreshing itself.
    panel->Refresh();
  });
  swapTween_ = flight;
}

}  // namespace game
