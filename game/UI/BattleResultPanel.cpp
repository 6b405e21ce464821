/*
 * Shows how a battle ended and carries out what the player chooses next. OnOpen unpacks the
 * context into the active outcome and options, from which the title, description and ad button are
 * filled; the close handler then runs the supplied action or the mode flow, and OnClose clears the
 * active state. Opening has side effects, since describing an extraction can store a new best bag
 * value. Ad results may arrive after the panel has closed or been opened again, so each opening
 * has its own number.
 */
#include "game/UI/BattleResultPanel.h"

#include <algorithm>
#include <any>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/Ads/AdService.h"
#include "game/Inventory/InventoryGridData.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Items/ItemData.h"
#include "game/Items/ItemRuntime.h"
#include "game/Session/SaveManager.h"
#include "game/SysResources/CompactNumber.h"
#include "game/UI/ModeFlow.h"
#include "game/UI/NotificationPanel.h"

namespace game {
namespace {

std::string Compact(int64_t value) {
  return CompactNumber::Format(value, CompactNumber::Style::UpToOneDecimal);
}

eng::TextLabel* LabelOf(eng::Button* button) {
  return button ? button->GetGameObject().GetComponentInChildren<eng::TextLabel>(true) : nullptr;
}

// Used for results other than Rewarded, which the ad callback handles itself.
const char* ToastFor(AdRewardResult result) {
  switch (result) {
    case AdRewardResult::Closed:
      return "广告提前关闭，未获得奖励";
    case AdRewardResult::Failed:
      return "广告播放失败，请稍后重试";
    case AdRewardResult::NotReady:
      return "广告加载中，请稍后再试";
    case AdRewardResult::NotAvailable:
      return "广告当前不可用";
    default:
      return "广告未完成";
  }
}

}  // namespace

void BattleResultPanel::Awake() {
  RegisterSelf();
  // The listeners share this Ref instead of a bare this, so a click after the panel is gone finds
  // null and does nothing.
  eng::Ref<BattleResultPanel> self(this);
  if (eng::Button* button = closeButton.Get())
    closeToken_ = button->AddClickListener([self] {
      if (BattleResultPanel* panel = self.Get()) panel->HandleCloseClicked();
    });
  if (eng::Button* button = backToMainMenuButton.Get())
    backToken_ = button->AddClickListener([self] {
      if (BattleResultPanel* panel = self.Get()) panel->HandleBackToMainMenuClicked();
    });
  if (eng::Button* button = rewardedAdButton.Get())
    adToken_ = button->AddClickListener([self] {
      if (BattleResultPanel* panel = self.Get()) panel->HandleRewardedAdClicked();
    });
}

void BattleResultPanel::OnDestroy() {
  if (eng::Button* button = closeButton.Get()) button->RemoveClickListener(closeToken_);
  if (eng::Button* button = backToMainMenuButton.Get()) button->RemoveClickListener(backToken_);
  if (eng::Button* button = rewardedAdButton.Get()) button->RemoveClickListener(adToken_);
  UnregisterSelf();
  SlideAnimatedPanel::OnDestroy();
}

// Entries without item data or with a negative price are left out, and a missing bag is worth 0.
int64_t BattleResultPanel::GetCurrentBagTotalValue(const InventoryManager* inventory) {
  if (!inventory || !inventory->BagInventoryData) return 0;
  int64_t total = 0;
  for (const auto& entry : inventory->BagInventoryData->Items()) {
    if (!entry || !entry->itemRuntime || !entry->itemRuntime->Data()) continue;
    const int64_t price = entry->itemRuntime->Data()->price;
    if (price < 0) continue;
    // The item's own count comes first, then the entry's, and at least 1. An item priced 50 with
    // both counts at 0 adds 50; one priced 200 with a count of 3 adds 600.
    const int64_t count =
        entry->itemRuntime->Count() > 0 ? entry->itemRuntime->Count() : std::max(entry->count, 1);
    total += count * price;  // at most 2^31 x 2^31 per entry: far inside 64 bits
  }
  return total;
}

void BattleResultPanel::UpdateBestExtractedBagValueFromCurrentBag(const InventoryManager* inventory,
                                                                  SaveManager* save) {
  if (save) save->TrySetBestExtractedBagValue(GetCurrentBagTotalValue(inventory));
}

// Any override that is not blank wins over the outcome. A draw carries the same title as a defeat,
// in line with the close handler, which treats both as lost.
std::string BattleResultPanel::TitleFor(BattleOutcome outcome, const std::string& overrideText) {
  if (!eng::Text::IsBlank(overrideText)) return overrideText;
  switch (outcome) {
    case BattleOutcome::PlayerWin:
      return "胜利";
    case BattleOutcome::EnemyWin:
    case BattleOutcome::Draw:
      return "失败";
    default:
      return "战斗结束";
  }
}

// No list and an empty list read the same: a single line saying that no experience was gained. A
// negative grant is shown as 0. A nameless character going from level 2 to 4 with 30 experience
// reads "角色 获得 30 经验，升级到4级", so skipped levels are not listed.
std::string BattleResultPanel::ExperienceDescription(
    const std::optional<std::vector<BattleExpRewardInfo>>& rewards) {
  std::string text;
  if (rewards) {
    for (const BattleExpRewardInfo& reward : *rewards) {
      if (!text.empty()) text += "\n";
      text +=
          (eng::Text::IsBlank(reward.characterName) ? std::string("角色") : reward.characterName) +
          " 获得 " + std::to_string(std::max(reward.grantedExp, 0)) + " 经验";
      if (reward.levelBefore < reward.levelAfter)
        text += "，升级到" + std::to_string(reward.levelAfter) + "级";
    }
  }
  return text.empty() ? "本场战斗未获得经验" : text;
}

std::string BattleResultPanel::FailureDescription(int64_t bagValue) {
  return "背包价值: " + Compact(bagValue) + "\n背包中的物品会丢失";
}

std::string BattleResultPanel::ExtractionDescription(int64_t value) {
  SaveManager* save = saveManager.Get();
  // The old best must be read before the new one is stored, or the record line below would never
  // appear. With a best of 500, a value of 800 is saved, shown as the best and announced; a value
  // of 400 shows 500 and no record line. Without a save manager the old best counts as 0.
  const int64_t best = save ? save->BestExtractedBagValue() : 0;
  if (best < value && save) save->TrySetBestExtractedBagValue(value);
  std::string text =
      "带出背包价值: " + Compact(value) + "\n历史最高: " + Compact(std::max(value, best)) + "\n";
  if (best < value) text += "已突破最高带出价值记录\n";
  return text;
}

// The order of the tests decides. A win in Auto mode tells the experience if a reward list was
// given, even an empty one, else the extraction. None then silences any outcome. A defeat or draw
// tells the bag's loss whatever the remaining mode is, and other outcomes short of a win say
// nothing. A win opened with a bare outcome and no context falls through to the extraction text.
std::string BattleResultPanel::Description() {
  const BattleOutcome outcome = activeOutcome_;
  const InventoryManager* bag = inventoryManager.Get();
  const bool won = outcome == BattleOutcome::PlayerWin;
  if (activeContext_ && activeContext_->descriptionMode == BattleResultDescriptionMode::Auto &&
      won) {
    return activeContext_->expRewards ? ExperienceDescription(activeContext_->expRewards)
                                      : ExtractionDescription(GetCurrentBagTotalValue(bag));
  }
  if (activeContext_ && activeContext_->descriptionMode == BattleResultDescriptionMode::None)
    return "";
  if (outcome == BattleOutcome::EnemyWin || outcome == BattleOutcome::Draw)
    return FailureDescription(GetCurrentBagTotalValue(bag));
  if (!won) return "";
  if (activeContext_ &&
      activeContext_->descriptionMode == BattleResultDescriptionMode::BattleExperience)
    return ExperienceDescription(activeContext_->expRewards);
  return ExtractionDescription(GetCurrentBagTotalValue(bag));
}

void BattleResultPanel::OnOpen(const PanelContext& context) {
  SlideAnimatedPanel::OnOpen(context);
  // A new number for each opening lets a late ad result recognise that it belongs to an earlier
  // one.
  ++opening_;
  activeContext_.reset();
  activeOutcome_ = BattleOutcome::None;
  // Callers may pass a full context or just an outcome. Anything else leaves the outcome at None,
  // which gives the neutral title and an empty description.
  if (const auto* full = std::any_cast<BattleResultPanelContext>(&context)) {
    activeContext_ = *full;
    activeOutcome_ = full->outcome;
  } else if (const auto* outcome = std::any_cast<BattleOutcome>(&context)) {
    activeOutcome_ = *outcome;
  }
  activeAdRewardClaimed_ = false;
  if (eng::TextLabel* title = resultText.Get())
    title->SetText(
        TitleFor(activeOutcome_, activeContext_ ? activeContext_->overrideText : std::string()));
  // Called outside the label test because it may also store a new best value, which has to happen
  // even when the panel has no description label.
  const std::string description = Description();
  if (eng::TextLabel* label = descriptionText.Get()) {
    label->SetText(description);
    label->GetGameObject().SetActive(!eng::Text::IsBlank(description));
  }
  if (eng::TextLabel* label = LabelOf(closeButton.Get())) label->SetText(ConfirmLabel);
  if (eng::Button* back = backToMainMenuButton.Get()) back->GetGameObject().SetActive(false);
  RefreshRewardedAdButton();
}

void BattleResultPanel::OnClose() {
  activeContext_.reset();
  activeOutcome_ = BattleOutcome::None;
  activeAdRewardClaimed_ = false;
  if (eng::TextLabel* label = descriptionText.Get()) label->SetText("");
  if (eng::Button* ad = rewardedAdButton.Get()) ad->GetGameObject().SetActive(false);
}

// A supplied confirm action replaces the mode flow entirely. Without one, every outcome other than
// a win, None included, empties the bag and leaves for the main menu; with one, only a defeat or
// draw empties it.
void BattleResultPanel::HandleCloseClicked() {
  const bool lost =
      activeOutcome_ == BattleOutcome::EnemyWin || activeOutcome_ == BattleOutcome::Draw;
  const auto emptyBag = [this] {
    if (InventoryManager* inventory = inventoryManager.Get()) inventory->ClearBagInventory();
  };
  if (activeContext_ && activeContext_->confirmAction) {
    // Copied before the call: if the action closes this panel, OnClose resets activeContext_ and
    // would destroy the function while it runs.
    const std::function<void()> confirm = activeContext_->confirmAction;
    // Emptied first, so the action already sees the bag as it is after the loss.
    if (lost) emptyBag();
    confirm();
  } else if (ModeFlow* modes = modeController.Get()) {
    if (activeOutcome_ == BattleOutcome::PlayerWin) {
      modes->HandleBattleResultPanelClosed();
    } else {
      emptyBag();
      modes->ExitToMainMenuAfterBattleFailure();
    }
  }
  Close();
}

void BattleResultPanel::HandleBackToMainMenuClicked() {
  if (activeContext_ && activeContext_->secondaryAction) {
    // Copied for the same reason as the confirm action: closing the panel from inside it would
    // destroy the original.
    const std::function<void()> secondary = activeContext_->secondaryAction;
    secondary();
  } else if (ModeFlow* modes = modeController.Get()) {
    modes->ExitToMainMenu();
  }
  Close();
}

void BattleResultPanel::RefreshRewardedAdButton() {
  eng::Button* button = rewardedAdButton.Get();
  if (!button) return;
  // Points into activeContext_, so it must not be kept beyond this call.
  const AdRewardOffer* offer =
      activeContext_ && activeContext_->adRewardOffer ? &*activeContext_->adRewardOffer : nullptr;
  AdService* ads = adService.Get();
  // Once claimed, the button either disappears, if the offer asks for that, or stays visible but
  // disabled with the claimed text. The ad service has the last word on whether an offer is shown.
  const bool show = offer && !(activeAdRewardClaimed_ && offer->hideButtonAfterRewarded) && ads &&
                    ads->ShouldShowRewardedAdButton(offer);
  button->GetGameObject().SetActive(show);
  if (!show) return;
  button->SetInteractable(!activeAdRewardClaimed_);
  std::string label = activeAdRewardClaimed_ ? offer->claimedButtonText : offer->buttonText;
  if (eng::Text::IsBlank(label)) label = "观看广告领取奖励";
  if (eng::TextLabel* text = LabelOf(button)) text->SetText(label);
}

void BattleResultPanel::HandleRewardedAdClicked() {
  AdService* ads = adService.Get();
  // Nothing can be played without an offer and a service, so the button is brought in line with
  // that instead.
  if (!activeContext_ || !activeContext_->adRewardOffer || !ads) {
    RefreshRewardedAdButton();
    return;
  }
  // Disabled before the ad is requested, so a second press cannot start another one. It must not
  // come after the request, since a result delivered at once would have its refresh overwritten.
  if (eng::Button* button = rewardedAdButton.Get()) button->SetInteractable(false);
  // The grant is bound now, so it reaches its payer even if the panel has closed by then.
  const AdRewardOffer offer = *activeContext_->adRewardOffer;
  const std::function<void(const AdRewardOffer&)> granted = activeContext_->adRewardGrantedAction;
  const uint64_t opening = opening_;
  eng::Ref<BattleResultPanel> self(this);
  ads->ShowRewardedAd(
      offer, [self, offer, granted, opening, toasts = notificationPanel](AdRewardResult result) {
        const auto Toast = [&toasts](const std::string& text) {
          if (NotificationPanel* t = toasts.Get()) t->ShowMessage(text);
        };
        BattleResultPanel* panel = self.Get();
        // True while the panel still shows the opening that started the ad. If the ad began in
        // opening 3 and the panel is now in opening 4, the reward is still granted, but the new
        // opening's claimed flag and button are left alone.
        const bool sameOpening = panel && panel->opening_ == opening && panel->activeContext_;
        if (result == AdRewardResult::Rewarded) {
          if (sameOpening) panel->activeAdRewardClaimed_ = true;
          if (granted) granted(offer);
          // This kind of reward gets no toast here; the others are confirmed with one.
          if (offer.kind != AdRewardKind::SuccessfulEvacuationReward) Toast("广告奖励已领取");
        } else {
          Toast(ToastFor(result));
        }
        // After a failed or cancelled ad this enables the button again for another try, provided
        // the offer is still to be shown; after a reward it shows the claimed state.
        if (sameOpening) panel->RefreshRewardedAdButton();
      });
}

}  // namespace game
