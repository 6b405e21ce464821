/*
 * Keeps the card accessors out of the header, where HeroCard is only forward-declared.
 */
#include "game/UI/TeamPanelSlot.h"

#include "game/UI/HeroCard.h"

namespace game {

HeroCard* TeamPanelSlot::CurrentCard() const { return currentCard_.Get(); }

void TeamPanelSlot::SetCard(HeroCard* card) { currentCard_ = card; }

}  // namespace game
