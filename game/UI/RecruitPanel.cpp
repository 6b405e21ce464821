/*
 * Builds and runs the recruiting screen: a detail area for the selected character above a list of
 * rows. RefreshAll filters the roster's templates, rebuilds the rows, settles the selection and
 * redraws the detail, in that order, since each step uses the one before. The panel listens to
 * roster, resource and building events from OnOpen to OnClose. The detail button and the row
 * buttons both end in RecruitSelected, which asks PlayerManager to recruit, shows the outcome as a
 * notification and refreshes.
 */
#include "game/UI/RecruitPanel.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/UIAudio.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Characters/PlayerManager.h"
#include "game/Inventory/InventoryManager.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/NotificationPanel.h"
#include "game/UI/RecruitPanelItem.h"
#include "game/UI/UIKit.h"

namespace game {
namespace {

using Role = UITheme::TextRole;
// BuildRow and Build both take their inner width from this, so rows stay as wide as the list that
// holds them.
constexpr float kCardWidth = 1016;
constexpr float kCardHeight = 1760;
constexpr float kDetailHeight = 450;
constexpr float kRowHeight = 168;

// Makes an empty, left-aligned label at a fixed place; the refresh or Bind fills in the text
// later. It takes no raycasts, so it does not catch taps meant for what lies under it.
eng::TextLabel& PlacedLabel(UIKit& kit, eng::GameObject& parent, const char* name, Role role,
                            eng::Vector2 at, eng::Vector2 size, bool muted = false) {
  eng::TextLabel& label = kit.Label(parent, name, "", role);
  UIKit::PlaceTopLeft(label.GetGameObject(), at, size);
  label.SetAlignment(eng::TextAnchor::MiddleLeft);
  label.SetRaycastTarget(false);
  // One line each: never dropped for a few units of line height.
  label.SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
  if (muted) label.SetColor(kit.Theme().palette.mutedText);
  return label;
}

// Builds one row in code and fills in the fields a RecruitPanelItem works with. The row is placed
// by its index alone, so the caller must count from 0 without gaps to get an even list.
RecruitPanelItem* BuildRow(UIKit& kit, eng::Transform& listRoot, int index) {
  const UITheme& t = kit.Theme();
  // The same width as `inner` in Build, worked out again because the row sees just its parent.
  const float width = kCardWidth - 2 * t.padding;
  eng::Image& back = kit.Panel(listRoot.GetGameObject(), "RecruitRow" + std::to_string(index),
                               UIKit::PanelStyle::Slot);
  eng::GameObject& row = back.GetGameObject();
  // Rows are half a spacing apart: with a spacing of 16, row 2 starts at 2 * (168 + 8) = 352.
  UIKit::PlaceTopLeft(row, {0, index * (kRowHeight + t.spacing / 2)}, {width, kRowHeight});
  auto& item = row.AddComponent<RecruitPanelItem>();
  item.kit = &kit;
  // Leaves 16 above and below the portrait: 168 - 32 = 136.
  const float icon = kRowHeight - 32;
  eng::GameObject& portrait = row.GetScene().CreateUIObject("PortraitRoot", row);
  UIKit::PlaceTopLeft(portrait, {16, 16}, {icon, icon});
  item.portraitRoot = &portrait;
  item.portraitSize = icon;
  const float x = 16 + icon + t.spacing;
  const float buttonWidth = 250;
  // What remains beside the portrait and the button, with one spacing on each side of the button.
  const float textWidth = width - x - buttonWidth - 2 * t.spacing;
  item.nameText = &PlacedLabel(kit, row, "Name", Role::Body, {x, 8}, {textWidth, 60});
  item.classText = &PlacedLabel(kit, row, "Class", Role::Small, {x, 68}, {140, 46}, true);
  // Shares its line with the class label, which takes the first 140 units.
  item.costText = &PlacedLabel(kit, row, "Cost", Role::Small, {x + 140, 68}, {textWidth - 140, 46});
  item.buildingText =
      &PlacedLabel(kit, row, "Building", Role::Small, {x, 114}, {textWidth, 46}, true);
  item.costText->SetColor(t.palette.warning);
  eng::Button& button = kit.Button(row, "RecruitButton", "招募");
  // Centred in the row's height, at the theme's smallest touch size.
  UIKit::PlaceTopLeft(button.GetGameObject(),
                      {width - buttonWidth - t.spacing, (kRowHeight - t.minTouchTarget) / 2},
                      {buttonWidth, t.minTouchTarget});
  item.recruitButton = &button;
  item.recruitButtonText = button.GetGameObject().GetComponentInChildren<eng::TextLabel>(true);
  // The button was made after Awake ran: wire it now.
  item.Awake();
  return &item;
}

}  // namespace

// Makes the whole panel in code and returns it inactive. The roster, wallet, building, inventory
// and notification references are not set here; the caller must supply them before opening, as
// without a roster the list stays empty.
RecruitPanel& RecruitPanel::Build(UIKit& kit, eng::GameObject& parent, UIManager* panels) {
  const UITheme& t = kit.Theme();
  eng::Scene& scene = parent.GetScene();
  const float pad = t.padding;
  const float touch = t.minTouchTarget;
  const float closeWidth = 2 * touch;  // fits "关闭" at the button size
  const float inner = kCardWidth - 2 * pad;
  eng::GameObject& root = scene.CreateUIObject("RecruitPanel", parent);
  UIKit::PlaceCentered(root, {0, 0}, {kCardWidth, kCardHeight});
  eng::Image& card = kit.Panel(root, "Card");
  UIKit::Stretch(card.GetGameObject());
  eng::GameObject& c = card.GetGameObject();

  // Added before its widgets exist, because the lines below store each widget in the panel as it
  // is made.
  auto& panel = root.AddComponent<RecruitPanel>(panels);
  panel.kit = &kit;
  panel.layer = UILayer::Popup;

  eng::TextLabel& title = kit.Label(c, "Title", "招募", Role::Title);
  UIKit::PlaceTopLeft(title.GetGameObject(), {pad, pad}, {inner - closeWidth, touch});
  title.SetAlignment(eng::TextAnchor::MiddleLeft);
  eng::Button& close = kit.Button(c, "CloseButton", "关闭", UIKit::ButtonStyle::Secondary);
  UIKit::PlaceTopLeft(close.GetGameObject(), {kCardWidth - pad - closeWidth, pad},
                      {closeWidth, touch});
  panel.closeButton = &close;

  // Detail area: portrait, name, class, requirement, cost, description and the recruit button.
  float y = pad + touch + t.spacing;
  eng::Image& detailBack = kit.Panel(c, "Detail", UIKit::PanelStyle::Slot);
  eng::GameObject& d = detailBack.GetGameObject();
  UIKit::PlaceTopLeft(d, {pad, y}, {inner, kDetailHeight});
  const float portrait = panel.detailPortraitSize;
  eng::GameObject& portraitRoot = scene.CreateUIObject("DetailPortrait", d);
  UIKit::PlaceTopLeft(portraitRoot, {t.spacing, t.spacing}, {portrait, portrait});
  panel.detailPortrait = &portraitRoot;
  // The text column starts after the portrait with one spacing on either side of it.
  const float x = 2 * t.spacing + portrait;
  const float w = inner - x - t.spacing;
  panel.detailNameText = &PlacedLabel(kit, d, "DetailName", Role::Title, {x, 8}, {w, 84});
  panel.detailClassText = &PlacedLabel(kit, d, "DetailClass", Role::Small, {x, 92}, {w, 46}, true);
  panel.detailRequirementText =
      &PlacedLabel(kit, d, "DetailRequirement", Role::Small, {x, 140}, {w, 46});
  panel.detailCostText = &PlacedLabel(kit, d, "DetailCost", Role::Small, {x, 188}, {w, 46});
  panel.detailCostText->SetColor(t.palette.warning);
  const float descY = 2 * t.spacing + portrait;
  // The description sits below the portrait and ends one spacing short of the 420-wide recruit
  // button.
  eng::TextLabel& desc =
      PlacedLabel(kit, d, "DetailDescription", Role::Small, {t.spacing, descY},
                  {inner - 420 - 3 * t.spacing, kDetailHeight - descY - t.spacing}, true);
  // Unlike the one-line labels this text can run over several lines, so it starts at the top and
  // is cut off at the bottom of its box.
  desc.SetAlignment(eng::TextAnchor::UpperLeft);
  desc.SetVerticalOverflow(eng::VerticalWrapMode::Truncate);
  panel.detailDescriptionText = &desc;
  eng::Button& recruit = kit.Button(d, "DetailRecruitButton", "招募");
  UIKit::PlaceTopLeft(recruit.GetGameObject(),
                      {inner - 420 - t.spacing, kDetailHeight - touch - t.spacing}, {420, touch});
  panel.recruitButton = &recruit;
  panel.recruitButtonText = recruit.GetGameObject().GetComponentInChildren<eng::TextLabel>(true);

  // The list of rows, rebuilt on every refresh.
  y += kDetailHeight + t.spacing;
  eng::GameObject& list = scene.CreateUIObject("List", c);
  // The list takes the height left under the detail area, less the bottom padding.
  UIKit::PlaceTopLeft(list, {pad, y}, {inner, kCardHeight - y - pad});
  panel.listRoot = &list;
  // Lives under the same parent as the rows; RebuildRows destroys the rows it spawned and not the
  // parent's children, so this label survives.
  eng::TextLabel& empty = kit.Label(list, "EmptyText", "", Role::Body);
  UIKit::PlaceTopLeft(empty.GetGameObject(), {0, 0}, {inner, 2 * touch});
  empty.SetAlignment(eng::TextAnchor::MiddleCenter);
  empty.SetColor(t.palette.mutedText);
  panel.emptyText = &empty;
  // The factory keeps this pointer for later refreshes, so the kit must outlive the panel.
  UIKit* k = &kit;
  panel.listItemPrefab = [k](eng::Transform& parentRoot, int index) {
    return BuildRow(*k, parentRoot, index);
  };

  // Buttons exist only now, after Awake: wire them.
  panel.BindButtons();
  root.SetActive(false);
  return panel;
}

void RecruitPanel::Awake() {
  RegisterSelf();
  // Serves a panel whose buttons were assigned before Awake; Build binds again once its own exist.
  BindButtons();
}

// Can be called repeatedly: the old listeners go first, so one tap does not run a handler twice.
// The listeners hold a bare `this`, which is why OnDestroy removes them.
void RecruitPanel::BindButtons() {
  if (closeButton) {
    closeButton->RemoveAllClickListeners();
    closeButton->AddClickListener([this] { Close(); });
  }
  if (recruitButton) {
    recruitButton->RemoveAllClickListeners();
    recruitButton->AddClickListener([this] { RecruitSelected(); });
  }
}

void RecruitPanel::OnDestroy() {
  // A panel destroyed while open would otherwise leave its handlers on managers that live on.
  Unsubscribe();
  for (eng::Button* button : {closeButton.Get(), recruitButton.Get()}) {
    if (button) button->RemoveAllClickListeners();
  }
  UnregisterSelf();
  SlideAnimatedPanel::OnDestroy();
}

void RecruitPanel::OnOpen(const PanelContext& context) {
  SlideAnimatedPanel::OnOpen(context);
  // Subscribed before the refresh, which also catches up with whatever changed while the panel was
  // closed.
  Subscribe();
  RefreshAll();
}

void RecruitPanel::OnClose() {
  SlideAnimatedPanel::OnClose();
  Unsubscribe();
}

// Starts the slide the panel's own height plus 120 away along y: a height of 1760 and an open
// position of 0 give 1880. A rectangle with no height yet falls back to 0.8 of the screen's.
eng::Vector2 RecruitPanel::GetEnterStartPos(eng::Vector2 openedPos,
                                            const eng::RectTransform& rect) {
  float height = rect.GetRect().height;
  if (height <= 0) height = 0.8f * static_cast<float>(eng::Screen::Height());
  return {openedPos.x, openedPos.y + height + 120};
}

eng::Vector2 RecruitPanel::GetExitEndPos(eng::Vector2 openedPos, const eng::RectTransform& rect) {
  // Leaves by the way it came in.
  return GetEnterStartPos(openedPos, rect);
}

void RecruitPanel::Subscribe() {
  // Opening twice without a close must not add the handlers twice.
  Unsubscribe();
  if (PlayerManager* roster = playerManager.Get()) {
    roster->OnOwnedCharactersChanged.Add(this, &RecruitPanel::HandleOwnedCharactersChanged);
    // Remembers which object was subscribed to, so that Unsubscribe reaches that one even if
    // playerManager is pointed elsewhere meanwhile.
    subscribedRoster_ = roster;
  }
  if (ResourceService* wallet = resourceService.Get()) {
    wallet->OnResourceChanged.Add(this, &RecruitPanel::HandleResourceChanged);
    subscribedWallet_ = wallet;
  }
  if (BuildingManager* buildings = buildingManager.Get()) {
    buildings->OnBuildingUpgraded.Add(this, &RecruitPanel::HandleBuildingUpgraded);
    subscribedBuildings_ = buildings;
  }
}

// Works from the remembered objects; one that is gone or was not subscribed yields null and is
// skipped, so extra calls do no harm.
void RecruitPanel::Unsubscribe() {
  if (PlayerManager* roster = subscribedRoster_.Get()) {
    roster->OnOwnedCharactersChanged.Remove(this, &RecruitPanel::HandleOwnedCharactersChanged);
  }
  if (ResourceService* wallet = subscribedWallet_.Get()) {
    wallet->OnResourceChanged.Remove(this, &RecruitPanel::HandleResourceChanged);
  }
  if (BuildingManager* buildings = subscribedBuildings_.Get()) {
    buildings->OnBuildingUpgraded.Remove(this, &RecruitPanel::HandleBuildingUpgraded);
  }
  subscribedRoster_.Reset();
  subscribedWallet_.Reset();
  subscribedBuildings_.Reset();
}

void RecruitPanel::HandleResourceChanged(ResourceType type, int64_t, int64_t) {
  // Recruiting costs are in gold, so other resources leave the detail as it is.
  if (type == ResourceType::Gold) RefreshDetail();
}

// An upgrade can meet a template's building requirement and bring it into the list, so everything
// is rebuilt.
void RecruitPanel::HandleBuildingUpgraded(const std::string&, int32_t) { RefreshAll(); }

void RecruitPanel::RefreshAll() {
  RebuildVisibleTemplates();
  RebuildRows();
  // The selection survives a refresh while its template is still listed; otherwise it moves to the
  // first one, or to null when the list is empty.
  const bool stillVisible =
      selectedTemplate_ && std::find(visibleTemplates_.begin(), visibleTemplates_.end(),
                                     selectedTemplate_) != visibleTemplates_.end();
  if (!stillVisible) {
    selectedTemplate_ = visibleTemplates_.empty() ? nullptr : visibleTemplates_.front();
  }
  RefreshDetail();
}

void RecruitPanel::RebuildVisibleTemplates() {
  // Cleared before the roster check, so without a roster the list is empty rather than out of
  // date.
  visibleTemplates_.clear();
  const PlayerManager* roster = playerManager.Get();
  if (!roster) return;
  for (const auto& t : roster->SourcePlayerSOList) {
    if (!t || !t->IsRecruitable) continue;
    // Owned characters and those whose building requirement is not met are left out entirely, not
    // shown as disabled.
    if (roster->IsOwnedTemplate(t) || !roster->HasReachedRecruitBuildingRequirement(t)) continue;
    visibleTemplates_.push_back(t);
  }
  // Lower sort order first, then display name: (2, B), (1, D), (1, C) becomes C, D, B. Templates
  // equal in both keep the roster's order.
  std::stable_sort(
      visibleTemplates_.begin(), visibleTemplates_.end(), [](const auto& a, const auto& b) {
        if (a->RecruitSortOrder != b->RecruitSortOrder) {
          return a->RecruitSortOrder < b->RecruitSortOrder;
        }
        return RecruitPanelItem::DisplayName(a.get()) < RecruitPanelItem::DisplayName(b.get());
      });
}

// Replaces every row instead of updating them in place, so pointers to rows do not stay valid
// across a refresh.
void RecruitPanel::RebuildRows() {
  for (auto it = spawnedItems_.rbegin(); it != spawnedItems_.rend(); ++it) {
    if (RecruitPanelItem* item = it->Get()) {
      // Hidden at once so the new rows never share a frame with the old ones.
      item->GetGameObject().SetActive(false);
      GetScene().Destroy(item->GetGameObject());
    }
  }
  spawnedItems_.clear();
  if (!listRoot || !listItemPrefab) return;
  const PlayerManager* roster = playerManager.Get();
  int index = 0;
  for (const auto& t : visibleTemplates_) {
    std::string reason;
    const bool can = roster && roster->CanRecruit(t, reason);
    // The button's text doubles as the explanation: the recruit word when allowed, else the reason
    // from CanRecruit, else a general refusal if that reason is blank.
    const std::string label =
        can ? "招募" : (RecruitPanelItem::IsBlank(reason) ? "不可招募" : reason);
    RecruitPanelItem* item = listItemPrefab(listRoot->GetTransform(), index++);
    if (!item) continue;
    // A tap on a row's button recruits that character straight away; it does not merely select it.
    item->Bind(t, can, label, [this](std::shared_ptr<const CharacterStatTemplateSO> chosen) {
      Recruit(std::move(chosen));
    });
    spawnedItems_.emplace_back(item);
  }
  if (emptyText) {
    emptyText->SetText(visibleTemplates_.empty() ? "当前没有可见的可招募角色。" : "");
    emptyText->GetGameObject().SetActive(visibleTemplates_.empty());
  }
}

std::string RecruitPanel::ClassMemberName(CharacterClass characterClass) {
  return CharacterClassMemberName(characterClass);
}

// Redraws the detail area from selectedTemplate_, which may be null; each text then gets a
// placeholder or goes blank, so nothing of the former character remains. Widgets that are not set
// are skipped.
void RecruitPanel::RefreshDetail() {
  const CharacterStatTemplateSO* t = selectedTemplate_.get();
  RecruitPanelItem::DrawPortrait(kit, detailPortrait.Get(), detailPortraitSize, t);
  if (detailNameText) detailNameText->SetText(t ? RecruitPanelItem::DisplayName(t) : "暂无角色");
  if (detailClassText) detailClassText->SetText(t ? ClassMemberName(t->ClassId) : "");
  if (detailDescriptionText) {
    detailDescriptionText->SetText(!t || RecruitPanelItem::IsBlank(t->RecruitDescription)
                                       ? "暂无招募说明。"
                                       : t->RecruitDescription);
  }
  if (detailRequirementText) {
    std::string text;
    if (t && RecruitPanelItem::IsBlank(t->RecruitRequiredBuildingId)) {
      text = "无需建筑条件";
    } else if (t) {
      const BuildingManager* buildings = buildingManager.Get();
      // Without a building manager the current level is shown as 0.
      const int32_t current =
          buildings ? buildings->GetCurrentLevel(t->RecruitRequiredBuildingId) : 0;
      text = "建筑要求: " + t->RecruitRequiredBuildingId + " Lv." +
             std::to_string(t->RecruitRequiredBuildingLevel) + "  当前 Lv." +
             std::to_string(current);
    }
    detailRequirementText->SetText(text);
  }
  if (detailCostText) {
    detailCostText->SetText(t ? "招募费用: " + std::to_string(t->RecruitCostGold) + " Gold" : "");
  }
  std::string reason;
  const PlayerManager* roster = playerManager.Get();
  // With no template or no roster CanRecruit is not asked, so the reason stays blank and the
  // button shows the general refusal.
  const bool can = t && roster && roster->CanRecruit(selectedTemplate_, reason);
  if (eng::Button* button = recruitButton.Get()) {
    // A panel assembled without a kit still gets its button switched, but without the kit's
    // handling.
    if (kit) {
      kit->SetButtonEnabled(*button, can);
    } else {
      button->SetInteractable(can);
    }
  }
  if (recruitButtonText) {
    recruitButtonText->SetText(!t    ? "不可招募"
                               : can ? "招募"
                                     : (RecruitPanelItem::IsBlank(reason) ? "不可招募" : reason));
  }
}

// Changes the selection and the detail without recruiting; the rows stay as they are.
void RecruitPanel::HandleSelectTemplate(
    std::shared_ptr<const CharacterStatTemplateSO> characterTemplate) {
  selectedTemplate_ = std::move(characterTemplate);
  RefreshDetail();
}

// Selecting first lets a row's button share the path of the detail button, and on a refusal the
// detail shows the character that was tapped.
void RecruitPanel::Recruit(std::shared_ptr<const CharacterStatTemplateSO> characterTemplate) {
  selectedTemplate_ = std::move(characterTemplate);
  RecruitSelected();
}

void RecruitPanel::RecruitSelected() {
  UIAudio::PlayClick();
  PlayerManager* roster = playerManager.Get();
  if (!selectedTemplate_ || !roster) return;
  // Held here: the refresh inside TryRecruit may drop the selection.
  const std::shared_ptr<const CharacterStatTemplateSO> chosen = selectedTemplate_;
  std::string reason;
  std::shared_ptr<CharacterRuntime> recruited;
  bool joinedParty = false;
  // On a refusal the reason is shown if there is one, and the detail is redrawn to match the
  // roster's present answer.
  if (!roster->TryRecruit(chosen, reason, recruited, joinedParty)) {
    if (!RecruitPanelItem::IsBlank(reason))
      NotificationPanel::Show(notificationPanel.Get(), reason);
    RefreshDetail();
    return;
  }
  // Prefers the name of the character just made and falls back to the template's when none was
  // handed back.
  const std::string name =
      recruited ? recruited->CharacterName() : RecruitPanelItem::DisplayName(chosen.get());
  NotificationPanel::Show(
      notificationPanel.Get(),
      name + "招募成功" + (joinedParty ? "，已自动加入出战阵容。" : "，已加入后备队伍。"));
  if (InventoryManager* inventory = inventoryManager.Get()) inventory->RefreshBagCapacity();
  // The recruited template is now owned and drops out of the list, so the selection moves on to
  // the first one left.
  RefreshAll();
}

}  // namespace game
