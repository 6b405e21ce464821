#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class HeroCard;

// One place for a hero card on the party screen. The panel orders its slots by its own lists
// (never by the logical index) and records here which card the last refresh bound to the slot.
class TeamPanelSlot final : public eng::Component {
 public:
  int32_t logicalIndex = 0;  // scene data, informational

  int32_t LogicalIndex() const { return logicalIndex; }
  void Initialize(int32_t index) { logicalIndex = index < 0 ? 0 : index; }

  HeroCard* CurrentCard() const;
  void SetCard(HeroCard* card);

 private:
  eng::Ref<HeroCard> currentCard_;
};

}  // namespace game
