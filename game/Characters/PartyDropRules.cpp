/*
 * Turns a card drop on the party screen into roster calls, chosen by the zone, the target and
 * whether the dragged character is active. DropOnSlot names the result as an Outcome, while
 * DropInList only says whether the roster changed. No state is kept here: the roster checks each
 * operation, and its refusal comes back as Refused or false. The caller supplies draggedIsActive,
 * which picks the branch, so it has to agree with the roster.
 */
#include "game/Characters/PartyDropRules.h"

#include <algorithm>

#include "game/Characters/PlayerManager.h"

namespace game {

int32_t PartyDropRules::PartyCount() const {
  return static_cast<int32_t>(roster_.GetActivePartyCharacters(roster_.ActivePartySize()).size());
}

PartyDropRules::Outcome PartyDropRules::DropOnSlot(Zone zone, const Runtime& dragged,
                                                   const Runtime& target, bool draggedIsActive) {
  // A drop on the character's own slot counts as having no other target: SlotOnly in the active
  // zone, a removal in the reserve.
  const bool otherTarget = target && target != dragged;
  if (zone == Zone::Active) {
    if (draggedIsActive) {
      if (!otherTarget) return Outcome::SlotOnly;
      const int32_t from = roster_.GetActivePartyIndex(dragged);
      const int32_t to = roster_.GetActivePartyIndex(target);
      if (from < 0 || to < 0 || !roster_.TrySwapActivePartyPositions(from, to))
        return Outcome::Refused;
      return Outcome::SwappedPositions;
    }
    if (target) {
      return roster_.TrySwapActivePartyMember(target, dragged) ? Outcome::SwappedMembers
                                                               : Outcome::Refused;
    }
    // Index count is one past the last member, so with two members the newcomer goes in at index
    // 2.
    const int32_t count = PartyCount();
    if (count >= roster_.ActivePartySize() || !roster_.TryInsertToActiveParty(dragged, count))
      return Outcome::Refused;
    return Outcome::Joined;
  }
  if (zone != Zone::Reserve) return Outcome::Refused;
  // Within the reserve only the screen's arrangement changes; the roster keeps its order.
  if (!draggedIsActive) return Outcome::SlotOnly;
  if (otherTarget) {
    return roster_.TrySwapActivePartyMember(dragged, target) ? Outcome::SwappedMembers
                                                             : Outcome::Refused;
  }
  // The roster keeps at least one member, so a party of one yields Refused.
  return roster_.TryRemoveFromActiveParty(dragged) ? Outcome::Left : Outcome::Refused;
}

bool PartyDropRules::DropInList(Zone zone, const Runtime& dragged, const Runtime& target,
                                bool draggedIsActive) {
  if (zone == Zone::None) return false;
  const int32_t targetIndex = target ? roster_.GetActivePartyIndex(target) : -1;
  const bool targetInParty = targetIndex >= 0;
  const int32_t count = PartyCount();
  if (zone == Zone::Active) {
    if (draggedIsActive) {
      const int32_t from = roster_.GetActivePartyIndex(dragged);
      if (from < 0) return false;
      if (targetInParty) return roster_.TrySwapActivePartyPositions(from, targetIndex);
      // Blank space or a reserve card sends the member to the end: from index 0 in a party of
      // three, last is 2.
      const int32_t last = std::max(count - 1, 0);
      return from != last && roster_.TryMoveActivePartyMember(from, last);
    }
    if (targetInParty) return roster_.TrySwapActivePartyMember(target, dragged);
    return count < roster_.ActivePartySize() && roster_.TryInsertToActiveParty(dragged, count);
  }
  if (!draggedIsActive) {
    if (target) return roster_.TrySwapOwnedCharacterPositions(dragged, target);
    return roster_.TryMoveOwnedCharacterToEnd(dragged);
  }
  if (target && !targetInParty) return roster_.TrySwapActivePartyMember(dragged, target);
  if (!roster_.TryRemoveFromActiveParty(dragged)) return false;
  // The result is ignored because the removal has already changed the roster; the move also
  // returns false for a character that is already last.
  roster_.TryMoveOwnedCharacterToEnd(dragged);
  return true;
}

}  // namespace game
