/*
 * Checks the quick move of a piece between a storage grid and an equipment slot, plus the level
 * check for wearing it. DataGrid implements the grid interface on bare grid data, so QuickEquip
 * runs its real lifting, turning, placing and rolling back without any view. Each table row fills
 * two fresh grids, makes one move and compares the result code and the text layout of both grids,
 * which shows pieces lost, shifted or left turned after a failed move.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/Inventory/InventoryGridData.h"
#include "game/Inventory/InventoryItemData.h"
#include "game/Inventory/QuickEquip.h"
#include "game/Inventory/QuickMoveGrid.h"
#include "tests/game/Characters/CharacterTestKit.h"

namespace game {
namespace {

using Result = QuickEquip::Result;
using Runtime = std::shared_ptr<ItemRuntime>;

// A grid that is only its data; `refuses` names the pieces it will not take (an equipment slot
// whose character cannot wear them, a storage that will not hold them).
class DataGrid final : public QuickMoveGrid {
 public:
  DataGrid(int width, int height) : data(width, height) {}

  const InventoryGridData* Data() const override { return &data; }
  // Any cell a piece covers answers with the piece's own corner, so a tap on its lower half still
  // tells where it has to go back to.
  Placed At(int x, int y) const override {
    const auto& entry = data.ItemSlot(x, y);
    if (!entry) return {};
    return {entry->itemRuntime, entry->x, entry->y};
  }
  Runtime PickUp(int x, int y) override {
    // The pointer is copied, not referenced, because the entry is read again after its removal
    // from the grid.
    const auto entry = data.ItemSlot(x, y);
    if (!entry) return nullptr;
    data.RemoveItemData(entry);
    return entry->itemRuntime;
  }
  // Like an item grid's checked placement: pieces the footprint covers wholly are taken out
  // (and here dropped), a piece covered in part refuses it.
  bool Place(const Runtime& piece, int x, int y) override {
    const int w = piece->Width();
    const int h = piece->Height();
    // All refusals come before the first removal, so a placement that returns false has changed
    // nothing.
    if (refuses == piece->Data()->itemID || !data.BoundaryCheck(x, y, w, h)) return false;
    std::vector<std::shared_ptr<InventoryItemData>> covered;
    for (int cx = x; cx < x + w; ++cx) {
      for (int cy = y; cy < y + h; ++cy) {
        const auto& entry = data.ItemSlot(cx, cy);
        if (!entry) continue;
        // A piece that sticks out of the footprint on any side blocks the placement: a 1 x 1 piece
        // cannot go onto the upper half of a 1 x 2 one.
        if (entry->x < x || entry->y < y || entry->x + entry->Width() > x + w ||
            entry->y + entry->Height() > y + h)
          return false;
        // A piece spanning several cells is met once per cell, but must be removed only once.
        if (std::find(covered.begin(), covered.end(), entry) == covered.end())
          covered.push_back(entry);
      }
    }
    for (const auto& entry : covered) data.RemoveItemData(entry);
    auto entry = std::make_shared<InventoryItemData>();
    entry->itemRuntime = piece;
    // The entry has its own rotation flag beside the runtime's; it is set before the entry is
    // added so that both agree.
    entry->rotated = piece->Rotated();
    return data.AddItemData(entry, x, y);
  }
  void Rotate(const Runtime& piece) override { piece->Rotate(); }

  // "id@x,y" per piece in reading order, "r" after a turned one.
  std::string Layout() const {
    std::vector<std::string> pieces;
    for (const auto& entry : data.Items()) {
      pieces.push_back(entry->itemRuntime->Data()->itemID + "@" + std::to_string(entry->x) + "," +
                       std::to_string(entry->y) + (entry->itemRuntime->Rotated() ? "r" : ""));
    }
    // Sorting the texts makes the result independent of the order of insertion, which a lift and a
    // put-back may change.
    std::sort(pieces.begin(), pieces.end());
    std::string text;
    for (const auto& p : pieces) text += (text.empty() ? "" : " ") + p;
    return text;
  }

  InventoryGridData data;
  std::string refuses;
};

struct Piece {
  std::string id;
  int width, height;
  ItemSubType subType;
  int x, y;
  bool rotated = false;
};

// Makes a new definition and runtime on each call, so a piece turned in one case cannot affect
// another that uses the same constant. Width and height are those of the upright piece; rotation
// is applied afterwards.
Runtime Make(const Piece& p) {
  auto data = std::make_shared<EquipmentData>();
  data->id = data->itemID = p.id;
  data->itemType = ItemType::Equipment;
  data->itemSubType = p.subType;
  data->width = p.width;
  data->height = p.height;
  auto runtime = std::make_shared<EquipItemRuntime>(data, 1);
  runtime->SetRotated(p.rotated);
  return runtime;
}

void Fill(DataGrid& grid, const std::vector<Piece>& pieces) {
  // A failed ASSERT only leaves this function, not the calling test; the id in the message tells
  // which piece did not fit.
  for (const Piece& p : pieces) ASSERT_TRUE(grid.Place(Make(p), p.x, p.y)) << p.id;
}

constexpr ItemSubType W = ItemSubType::Weapon;
// Both weapons have the same footprint, so they can trade places cell for cell.
const Piece kRifle{"rifle", 1, 2, W, 0, 0};
const Piece kSmg{"smg", 1, 2, W, 0, 0};

// Storage 4 x 3; the weapon slot's size, what it wears, the tapped cell. A move that cannot be
// made leaves both grids as they were, pieces turned as they were.
TEST(QuickEquipTest, QuickEquipSwapsIntoTheSlotOrPutsEverythingBack) {
  struct Before {
    std::vector<Piece> storage;
    int slotWidth, slotHeight;
    std::vector<Piece> worn;
    std::string slotRefuses;
    int x, y;
  };
  struct After {
    Result result;
    std::string storage, slot;
  };
  struct Case {
    const char* name;
    Before before;
    After after;
  };
  // Lying down, the rifle covers (0, 0) and (1, 0), which is why one case taps x = 1.
  Piece turned = kRifle;
  turned.rotated = true;
  const Piece pistol{"pistol", 1, 1, W, 1, 0};
  // At the rifle's corner this 2 x 2 piece would cover the pistol at (1, 0) wholly.
  // DataGrid::Place alone would accept that and drop the pistol, so the expected rollback requires
  // the neighbour to be noticed before placing.
  const Piece cannon{"cannon", 2, 2, W, 0, 0};
  const Piece helmet{"helmet", 1, 1, ItemSubType::Helmet, 2, 2};
  // WrongSlot and NothingLifted stand for moves that end before anything changes places;
  // RolledBack covers size, neighbour and refusal by the slot. In the turned cases a 1 x 2 slot
  // takes the rifle upright, while a 1 x 1 slot fits neither way and the trailing "r" must
  // survive.
  const std::vector<Case> cases = {
      {"into an empty slot", {{kRifle}, 1, 2, {}, "", 0, 1}, {Result::Done, "", "rifle@0,0"}},
      {"trades places with the worn piece",
       {{kRifle, pistol}, 1, 2, {kSmg}, "", 0, 0},
       {Result::Done, "pistol@1,0 smg@0,0", "rifle@0,0"}},
      {"worn piece would cover a neighbour",
       {{kRifle, pistol}, 2, 2, {cannon}, "", 0, 0},
       {Result::RolledBack, "pistol@1,0 rifle@0,0", "cannon@0,0"}},
      {"too large for the slot",
       {{kRifle}, 1, 1, {}, "", 0, 0},
       {Result::RolledBack, "rifle@0,0", ""}},
      {"turned piece is worn upright",
       {{turned}, 1, 2, {}, "", 1, 0},
       {Result::Done, "", "rifle@0,0"}},
      {"turned piece that fits no way stays turned",
       {{turned}, 1, 1, {}, "", 0, 0},
       {Result::RolledBack, "rifle@0,0r", ""}},
      {"the slot will not take it",
       {{kRifle}, 1, 2, {kSmg}, "rifle", 0, 0},
       {Result::RolledBack, "rifle@0,0", "smg@0,0"}},
      {"another sub type",
       {{kRifle, helmet}, 1, 2, {kSmg}, "", 2, 2},
       {Result::WrongSlot, "helmet@2,2 rifle@0,0", "smg@0,0"}},
      {"an empty cell",
       {{kRifle}, 1, 2, {kSmg}, "", 3, 2},
       {Result::NothingLifted, "rifle@0,0", "smg@0,0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataGrid storage(4, 3);
    DataGrid slot(c.before.slotWidth, c.before.slotHeight);
    Fill(storage, c.before.storage);
    Fill(slot, c.before.worn);
    // Set after filling, so the refusal applies to the move under test and not to the setup.
    slot.refuses = c.before.slotRefuses;
    EXPECT_EQ(QuickEquip::Equip(storage, c.before.x, c.before.y, slot, W), c.after.result);
    EXPECT_EQ(storage.Layout(), c.after.storage);
    EXPECT_EQ(slot.Layout(), c.after.slot);
  }
}

TEST(QuickEquipTest, QuickUnequipMovesToTheFirstFreePlaceOrNowhere) {
  struct Case {
    const char* name;
    int storageWidth;
    std::string storageRefuses;
    std::vector<Piece> worn;
    Result result;
    std::string storageAfter, slotAfter;
  };
  // The rifle fills column 0 of a storage two cells high. Width 2 leaves (1, 0) free for the smg,
  // width 1 leaves nothing. NoRoom means that no place was found; RolledBack means that one was
  // found but the storage declined the piece.
  const std::vector<Case> cases = {
      {"first free place", 2, "", {kSmg}, Result::Done, "rifle@0,0 smg@1,0", ""},
      {"no room", 1, "", {kSmg}, Result::NoRoom, "rifle@0,0", "smg@0,0"},
      {"storage will not take it", 2, "smg", {kSmg}, Result::RolledBack, "rifle@0,0", "smg@0,0"},
      {"nothing worn", 2, "", {}, Result::NothingLifted, "rifle@0,0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataGrid storage(c.storageWidth, 2);
    DataGrid slot(1, 2);
    Fill(storage, {kRifle});
    Fill(slot, c.worn);
    storage.refuses = c.storageRefuses;
    // The tap is on the lower cell of the slot, so the worn piece must be found from a cell other
    // than its corner.
    EXPECT_EQ(QuickEquip::Unequip(slot, 0, 1, storage), c.result);
    EXPECT_EQ(storage.Layout(), c.storageAfter);
    EXPECT_EQ(slot.Layout(), c.slotAfter);
  }
}

TEST(QuickEquipTest, APieceIsWornFromItsRequiredLevelOn) {
  testkit::Kit kit;
  auto data = std::make_shared<EquipmentData>();
  data->itemType = ItemType::Equipment;
  auto piece = std::make_shared<EquipItemRuntime>(data, 1);
  auto hero = testkit::Kit::Runtime(kit.Template("hero"), 5);
  struct Case {
    int requiredLevel;
    QuickEquip::Wear wear;
    int32_t effective;
  };
  // The hero is level 5: a requirement of 5 is just met and 6 is one too high. A requirement of 0
  // is reported as 1, the lowest effective level.
  for (const Case& c :
       {Case{5, QuickEquip::Wear::Allowed, 5}, Case{6, QuickEquip::Wear::LevelTooLow, 6},
        Case{0, QuickEquip::Wear::Allowed, 1}}) {
    // The piece shares this definition, so one runtime serves all cases and the check has to read
    // the level at the time of the call.
    data->requiredLevel = c.requiredLevel;
    const QuickEquip::WearCheck check = QuickEquip::CanWear(hero.get(), piece);
    EXPECT_EQ(check.wear, c.wear) << c.requiredLevel;
    EXPECT_EQ(check.requiredLevel, c.effective) << c.requiredLevel;
  }
  EXPECT_EQ(QuickEquip::CanWear(nullptr, piece).wear, QuickEquip::Wear::NoCharacter);
  EXPECT_EQ(QuickEquip::CanWear(hero.get(), nullptr).wear, QuickEquip::Wear::InvalidItem);
}

}  // namespace
}  // namespace game
