/*
 * Builds the evacuation offer, whose reward id is a fixed prefix plus the node id.
 */
#include "game/Ads/AdRewardOffer.h"

#include "engine/core/Text.h"

namespace game {

AdRewardOffer AdRewardOffer::ForEvacuation(std::string_view nodeId) {
  AdRewardOffer offer;
  const bool blank = eng::Text::IsBlank(nodeId);
  offer.rewardId =
      "successful_evacuation:" + std::string(blank ? std::string_view("unknown") : nodeId);
  offer.kind = AdRewardKind::SuccessfulEvacuationReward;
  // Kept as passed, even when blank; only rewardId falls back to "unknown".
  offer.sourceId = std::string(nodeId);
  return offer;
}

}  // namespace game
