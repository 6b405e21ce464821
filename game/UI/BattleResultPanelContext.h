#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/Ads/AdRewardOffer.h"
#include "game/Battle/BattleExpRewardInfo.h"
#include "game/Battle/BattleManager.h"
#include "game/UI/BattleResultDescriptionMode.h"

namespace game {

// What the result panel is opened with. The confirm, back and secondary texts travel with the
// context but the panel's close button is always "确定" and the back button always hidden.
struct BattleResultPanelContext {
  BattleOutcome outcome = BattleOutcome::None;
  std::string overrideText;  // the title when not blank
  BattleResultDescriptionMode descriptionMode = BattleResultDescriptionMode::Auto;
  std::optional<std::vector<BattleExpRewardInfo>> expRewards;
  std::optional<AdRewardOffer> adRewardOffer;
  std::string confirmButtonText = "确认";
  bool showBackToMainMenuButton = true;
  std::string backToMainMenuButtonText = "返回主页";
  std::function<void()> confirmAction;
  std::function<void()> secondaryAction;
  std::function<void(const AdRewardOffer&)> adRewardGrantedAction;
};

}  // namespace game
