/*
 * Swaps equipment between a storage grid and an equipment slot, and tells whether a character may
 * wear a piece. Equip lifts the tapped piece, then the worn one if there is one, and places them
 * crosswise; when a step fails, the earlier ones are undone in reverse order. Equip and Unequip do
 * not consult CanWear, so a caller that wants the level rule kept has to ask it first.
 */
#include "game/Inventory/QuickEquip.h"

#include <optional>

#include "game/Characters/CharacterRuntime.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryGridData.h"
#include "game/Inventory/QuickMoveGrid.h"
#include "game/Items/ItemRuntime.h"

namespace game {

namespace {

using Runtime = std::shared_ptr<ItemRuntime>;

// Whether the piece's footprint fits at the cell without covering anything.
bool FitsFree(const InventoryGridData* grid, const ItemRuntime& piece, int x, int y) {
  const int w = piece.Data() ? piece.Width() : 0;
  const int h = piece.Data() ? piece.Height() : 0;
  return grid && grid->BoundaryCheck(x, y, w, h) && grid->CheckAvailableSpace(x, y, w, h);
}

}  // namespace

QuickEquip::WearCheck QuickEquip::CanWear(const CharacterRuntime* character,
                                          const std::shared_ptr<EquipItemRuntime>& equipment) {
  WearCheck check;
  // An invalid item is reported before a missing character, and in both cases requiredLevel keeps
  // its default.
  if (!equipment || !equipment->EquipData()) {
    check.wear = Wear::InvalidItem;
    return check;
  }
  if (character == nullptr) {
    check.wear = Wear::NoCharacter;
    return check;
  }
  check.requiredLevel =
      CollectionBuffService::GetEffectiveRequiredLevel(equipment->EquipData().get());
  if (character->Level() < check.requiredLevel) check.wear = Wear::LevelTooLow;
  return check;
}

QuickEquip::Result QuickEquip::Equip(QuickMoveGrid& storage, int x, int y, QuickMoveGrid& slot,
                                     ItemSubType slotSubType) {
  const InventoryGridData* slotData = slot.Data();
  const QuickMoveGrid::Placed onCell = storage.At(x, y);
  // An empty cell passes this test and is reported as NothingLifted once PickUp finds no piece.
  if (onCell.piece && onCell.piece->Data() && onCell.piece->Data()->itemSubType != slotSubType)
    return Result::WrongSlot;
  if (slotData == nullptr) return Result::NoRoom;

  // Scans row by row and stops at the first piece found, which is the one to be swapped out.
  QuickMoveGrid::Placed worn;
  for (int wy = 0; wy < slotData->Height() && !worn.piece; ++wy) {
    for (int wx = 0; wx < slotData->Width() && !worn.piece; ++wx) worn = slot.At(wx, wy);
  }
  const Runtime tapped = storage.PickUp(x, y);
  if (!tapped) return Result::NothingLifted;

  // Remembered because intoSlot may turn the piece; putTappedBack turns it back so that it covers
  // the same cells as before.
  const bool wasRotated = tapped->Rotated();
  const auto putTappedBack = [&] {
    if (tapped->Rotated() != wasRotated) storage.Rotate(tapped);
    return storage.Place(tapped, x, y) ? Result::RolledBack : Result::NotPutBack;
  };
  std::optional<GridCell> worePlace;
  const auto intoSlot = [&] {
    auto cell = slotData->FindSpaceForObject(tapped);
    // A piece turned in storage is worn upright when only that way fits the slot.
    if (!cell && tapped->Rotated()) {
      slot.Rotate(tapped);
      cell = slotData->FindSpaceForObject(tapped);
      if (!cell) slot.Rotate(tapped);
    }
    // If Place refuses after a turn, the piece is still turned here, and putTappedBack restores
    // it.
    if (!cell || !slot.Place(tapped, cell->x, cell->y)) return false;
    worePlace = cell;
    return true;
  };

  if (!worn.piece) return intoSlot() ? Result::Done : putTappedBack();
  if (slot.PickUp(worn.x, worn.y) != worn.piece) return putTappedBack();
  if (!intoSlot()) {
    slot.Place(worn.piece, worn.x, worn.y);
    return putTappedBack();
  }
  // A larger worn piece could otherwise write over the tapped piece's neighbours.
  if (FitsFree(storage.Data(), *worn.piece, x, y) && storage.Place(worn.piece, x, y))
    return Result::Done;
  // The tapped piece must leave the slot first, since the worn one returns to its old place there.
  slot.PickUp(worePlace->x, worePlace->y);
  slot.Place(worn.piece, worn.x, worn.y);
  return putTappedBack();
}

QuickEquip::Result QuickEquip::Unequip(QuickMoveGrid& slot, int x, int y, QuickMoveGrid& storage) {
  const QuickMoveGrid::Placed worn = slot.At(x, y);
  const InventoryGridData* storageData = storage.Data();
  if (!worn.piece) return Result::NothingLifted;
  if (storageData == nullptr) return Result::NoRoom;
  // Room is found before anything is lifted, so a full storage leaves the slot untouched.
  const auto cell = storageData->FindSpaceForObject(worn.piece);
  if (!cell) return Result::NoRoom;
  const Runtime lifted = slot.PickUp(worn.x, worn.y);
  if (!lifted) return Result::NothingLifted;
  if (storage.Place(lifted, cell->x, cell->y)) return Result::Done;
  slot.Place(lifted, worn.x, worn.y);
  return Result::RolledBack;
}

}  // namespace game
