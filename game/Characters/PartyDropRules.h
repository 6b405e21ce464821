#pragma once

#include <cstdint>
#include <memory>

namespace game {

class CharacterRuntime;
class PlayerManager;

// What dropping one owned character on the active party or the reserve does to the roster, in
// the two arrangements of the party screen. In fixed slots the screen keeps where each card
// sits; the rules here only say which roster operation ran, so the screen can move its memory
// to match. In list mode the roster's own order is the arrangement.
class PartyDropRules {
 public:
  enum class Zone : int32_t { None = 0, Active = 1, Reserve = 2 };
  enum class Outcome {
    Refused,           // nothing changed
    SlotOnly,          // the roster stays; only the screen's arrangement may change
    SwappedPositions,  // two members of the party traded places
    SwappedMembers,    // a member and a reserve character traded zones
    Joined,            // the dragged character joined the party at its end
    Left,              // the dragged character left the party
  };
  using Runtime = std::shared_ptr<CharacterRuntime>;

  explicit PartyDropRules(PlayerManager& roster) : roster_(roster) {}

  // The dragged character dropped in a zone on a slot holding `target` (null for an empty
  // slot; the dragged character itself when dropped on its own slot).
  Outcome DropOnSlot(Zone zone, const Runtime& dragged, const Runtime& target,
                     bool draggedIsActive);
  // The dragged character dropped in a zone on `target`'s card (null for the blank area); true
  // when the roster changed.
  bool DropInList(Zone zone, const Runtime& dragged, const Runtime& target, bool draggedIsActive);

 private:
  int32_t PartyCount() const;

  PlayerManager& roster_;
};

}  // namespace game
