/*
 * Gives each rewarded-ad outcome a constant name.
 */
#include "game/Ads/AdRewardResult.h"

namespace game {

const char* AdRewardResultName(AdRewardResult result) {
  switch (result) {
    case AdRewardResult::None:
      return "None";
    case AdRewardResult::Rewarded:
      return "Rewarded";
    case AdRewardResult::Closed:
      return "Closed";
    case AdRewardResult::Failed:
      return "Failed";
    case AdRewardResult::NotReady:
      return "NotReady";
    case AdRewardResult::NotAvailable:
      return "NotAvailable";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "Unknown";
}

}  // namespace game
