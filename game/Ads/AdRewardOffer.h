#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/Ads/AdRewardKind.h"
#include "game/SysResources/ResourceType.h"

namespace game {

// One rewarded-ad offer as a screen shows it. The amount fields travel with the offer but the
// payer computes the reward itself.
struct AdRewardOffer {
  std::string rewardId;
  std::string placementId;  // blank: the service's default placement
  AdRewardKind kind = AdRewardKind::None;
  bool showButton = true;
  std::string buttonText = "观看广告领取奖励";
  std::string claimedButtonText = "已领取";
  bool hideButtonAfterRewarded = true;
  ResourceType resourceType = ResourceType::Gold;
  int64_t resourceAmount = 0;
  float multiplier = 1.0f;
  std::string sourceId;

  // The offer made at an evacuation node; a blank node id is named "unknown".
  static AdRewardOffer ForEvacuation(std::string_view nodeId);
};

}  // namespace game
