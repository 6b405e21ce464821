#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/Battle/BattleExpRewardInfo.h"
#include "game/Battle/BattleManager.h"
#include "game/UI/BattleResultPanelContext.h"
#include "game/UI/SlideAnimatedPanel.h"

namespace eng {
class Button;
class TextLabel;
}  // namespace eng

namespace game {

class AdService;
class ModeFlow;
class InventoryManager;
class NotificationPanel;
class SaveManager;

// The panel after a battle, an evacuation or a time-out: a title, a description (experience, the
// bag's value against the best brought home, or the bag that is lost), an optional rewarded-ad
// button and a close button that empties the bag on a defeat and hands control back to the mode
// controller. Opened with a BattleResultPanelContext or a bare BattleOutcome.
//
// A granted ad reward always reaches the offer's granted action exactly once, even when the
// reward arrives after the panel closed or reopened; only the button's look follows the panel.
class BattleResultPanel : public SlideAnimatedPanel {
 public:
  using SlideAnimatedPanel::SlideAnimatedPanel;
  static constexpr const char* ConfirmLabel = "确定";

  eng::Ref<eng::TextLabel> resultText;
  eng::Ref<eng::TextLabel> descriptionText;
  eng::Ref<eng::Button> closeButton;
  eng::Ref<eng::Button> backToMainMenuButton;
  eng::Ref<eng::Button> rewardedAdButton;
  // Handed over where the panel is built.
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<SaveManager> saveManager;
  eng::Ref<ModeFlow> modeController;
  eng::Ref<AdService> adService;
  eng::Ref<NotificationPanel> notificationPanel;

  // Count x price over the bag, 64-bit; 0 without an inventory.
  static int64_t GetCurrentBagTotalValue(const InventoryManager* inventory);
  static void UpdateBestExtractedBagValueFromCurrentBag(const InventoryManager* inventory,
                                                        SaveManager* save);

  static std::string TitleFor(BattleOutcome outcome, const std::string& overrideText);
  static std::string ExperienceDescription(
      const std::optional<std::vector<BattleExpRewardInfo>>& rewards);
  static std::string FailureDescription(int64_t bagValue);
  // Also raises the stored best when the bag beats it.
  std::string ExtractionDescription(int64_t bagValue);

  BattleOutcome ActiveOutcome() const { return activeOutcome_; }
  bool ActiveAdRewardClaimed() const { return activeAdRewardClaimed_; }

  void Awake() override;
  void OnDestroy() override;

 protected:
  void OnOpen(const PanelContext& context) override;
  void OnClose() override;

 private:
  std::string Description();
  void HandleCloseClicked();
  // Bound for a scene that shows the button; this game's screens keep it hidden.
  void HandleBackToMainMenuClicked();
  void HandleRewardedAdClicked();
  void RefreshRewardedAdButton();

  std::optional<BattleResultPanelContext> activeContext_;
  BattleOutcome activeOutcome_ = BattleOutcome::None;
  bool activeAdRewardClaimed_ = false;
  uint64_t opening_ = 0;
  eng::EventToken closeToken_;
  eng::EventToken backToken_;
  eng::EventToken adToken_;
};

}  // namespace game
