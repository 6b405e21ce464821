#include <functional>

#include "tests/game/ItemScreens/ItemScreensFixture.h"

namespace itemscreens {
namespace {

enum class Spot { Bag, Page, Outside };

struct Placed {
  int w, h;
  Spot grid;
  int x, y;
  bool rotated = false;
};

struct DropCase {
  const char* name;
  Placed held;
  std::vector<Placed> others;
  Spot target;
  // Cell under which the held item's top-left is aimed (as currently turned).
  int tx, ty;
  bool turn;
  // Where everything ends: the held item first, then the others in order.
  std::vector<Placed> expected;
};

class DropCases : public ItemScreensFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropCases, EndWhereTheDropSaysAndLoseNothing) {
  const DropCase& c = GetParam();
  auto& bag = manager->BagInventoryData;
  auto& page = Page(ItemType::Equipment);
  auto gridOf = [&](Spot w) -> const std::shared_ptr<InventoryGridData>& {
    return w == Spot::Bag ? bag : page;
  };
  std::vector<std::shared_ptr<ItemRuntime>> runtimes;
  int n = 0;
  std::vector<Placed> all{c.held};
  all.insert(all.end(), c.others.begin(), c.others.end());
  for (const Placed& p : all) {
    auto def = Def<EquipmentData>("e" + std::to_string(n++), ItemType::Equipment, p.w, p.h,
                                  ItemSubType::Weapon);
    runtimes.push_back(Put(gridOf(p.grid), def, p.x, p.y, p.rotated));
  }
  Refresh();
  ExpectAllAgree();

  ItemGrid& from = c.held.grid == Spot::Bag ? BagGrid() : PageGrid();
  const eng::Vector2 start = Cell(from, c.held.x, c.held.y);
  const int w = c.turn ? runtimes[0]->Height() : runtimes[0]->Width();
  const int h = c.turn ? runtimes[0]->Width() : runtimes[0]->Height();
  eng::Vector2 to{540, 1900};  // below every grid
  if (c.target != Spot::Outside) {
    to = Footprint(c.target == Spot::Bag ? BagGrid() : PageGrid(), c.tx, c.ty, w, h);
  }
  Drag(start, to, c.turn);
  EXPECT_EQ(Controller().SelectedItem(), nullptr);

  for (size_t i = 0; i < c.expected.size(); ++i) {
    const auto found = Locate(runtimes[i], {bag.get(), page.get()});
    EXPECT_EQ(found.grid, gridOf(c.expected[i].grid).get()) << c.name << " item " << i;
    EXPECT_EQ(found.x, c.expected[i].x) << c.name << " item " << i;
    EXPECT_EQ(found.y, c.expected[i].y) << c.name << " item " << i;
    EXPECT_EQ(runtimes[i]->Rotated(), c.expected[i].rotated) << c.name << " item " << i;
  }
  ExpectAllAgree();
}

// Bag 4 x 3 and warehouse pages 4 x 3; the equipment page is shown.
INSTANTIATE_TEST_SUITE_P(
    Table, DropCases,
    ::testing::Values(
        DropCase{"empty place",
                 {1, 1, Spot::Bag, 0, 0},
                 {},
                 Spot::Page,
                 2,
                 1,
                 false,
                 {{1, 1, Spot::Page, 2, 1}}},
        // The 2 x 2 item covers the 1 x 1 at offset (1, 1): that one takes the mirrored cell of
        // the bag, (0, 0).
        DropCase{"swap",
                 {2, 2, Spot::Bag, 0, 0},
                 {{1, 1, Spot::Page, 2, 1}},
                 Spot::Page,
                 1,
                 0,
                 false,
                 {{2, 2, Spot::Page, 1, 0}, {1, 1, Spot::Bag, 0, 0}}},
        DropCase{"outside every grid",
                 {1, 1, Spot::Bag, 1, 1},
                 {},
                 Spot::Outside,
                 0,
                 0,
                 false,
                 {{1, 1, Spot::Bag, 1, 1}}},
        DropCase{"partly covered item blocks",
                 {2, 2, Spot::Bag, 0, 0},
                 {{2, 1, Spot::Page, 1, 1}},
                 Spot::Page,
                 0,
                 0,
                 false,
                 {{2, 2, Spot::Bag, 0, 0}, {2, 1, Spot::Page, 1, 1}}},
        DropCase{"full target (no cell for the displaced item)",
                 {2, 1, Spot::Bag, 0, 0},
                 {{1, 1, Spot::Page, 0, 0}, {1, 1, Spot::Bag, 2, 0}, {1, 1, Spot::Bag, 3, 0}},
                 Spot::Page,
                 0,
                 0,
                 false,
                 {{2, 1, Spot::Page, 0, 0},
                  {1, 1, Spot::Bag, 1, 0},
                  {1, 1, Spot::Bag, 2, 0},
                  {1, 1, Spot::Bag, 3, 0}}},
        // Turned 3 x 1 onto its own grid over a 1 x 1: the mirrored cell lies under the item's
        // new footprint, so the drop is refused and the item comes back as it was.
        DropCase{"own origin after a turn",
                 {1, 3, Spot::Bag, 0, 0},
                 {{1, 1, Spot::Bag, 1, 0}},
                 Spot::Bag,
                 1,
                 0,
                 true,
                 {{1, 3, Spot::Bag, 0, 0}, {1, 1, Spot::Bag, 1, 0}}},
        DropCase{"own grid, turned, free place",
                 {1, 3, Spot::Bag, 0, 0},
                 {},
                 Spot::Bag,
                 1,
                 2,
                 true,
                 {{1, 3, Spot::Bag, 1, 2, true}}},
        // Turned at the right edge: the turned footprint would leave the grid on return.
        DropCase{"return after a turn",
                 {1, 3, Spot::Bag, 3, 0},
                 {{1, 1, Spot::Bag, 2, 0}},
                 Spot::Outside,
                 0,
                 0,
                 true,
                 {{1, 3, Spot::Bag, 3, 0}, {1, 1, Spot::Bag, 2, 0}}}),
    [](const ::testing::TestParamInfo<DropCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace itemscreens
