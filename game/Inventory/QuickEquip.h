#pragma once

#include <cstdint>
#include <memory>

#include "game/Items/ItemData.h"

namespace game {

class CharacterRuntime;
class EquipItemRuntime;
class QuickMoveGrid;

// The double-tap moves of the character screen: a piece in storage goes into the equipment
// slot of its sub type (the piece worn there taking its place), a worn piece goes to the first
// free place in storage. Each move is all or nothing: a step that fails undoes the ones before,
// so no piece is lost, doubled or left half worn.
class QuickEquip {
 public:
  enum class Result {
    Done,
    WrongSlot,      // the slot holds another sub type
    NothingLifted,  // no piece on the cell
    NoRoom,         // nothing moved
    RolledBack,     // a step failed and every piece is back where it was
    NotPutBack,     // the tapped piece could not go back to its cell and is still lifted
  };

  enum class Wear { Allowed, InvalidItem, NoCharacter, LevelTooLow };
  struct WearCheck {
    Wear wear = Wear::Allowed;
    int32_t requiredLevel = 1;  // the effective level the piece asks for, when known
    bool Allowed() const { return wear == Wear::Allowed; }
  };

  // Whether the character may wear the piece: its level must reach the piece's effective
  // required level.
  static WearCheck CanWear(const CharacterRuntime* character,
                           const std::shared_ptr<EquipItemRuntime>& equipment);

  // The piece on storage cell (x, y) into the slot, turned upright when only that way fits;
  // a piece worn there goes to the tapped piece's cell when it fits there without covering
  // anything.
  static Result Equip(QuickMoveGrid& storage, int x, int y, QuickMoveGrid& slot,
                      ItemSubType slotSubType);
  // The piece on slot cell (x, y) into the first free place of the storage.
  static Result Unequip(QuickMoveGrid& slot, int x, int y, QuickMoveGrid& storage);
};

}  // namespace game
