/*
 * Counts the pieces of each item in the running game and compares the count with the one of the
 * step before. Check drives it: Take walks the bag, warehouse, equipment and loot into a Census,
 * the conservation rules hold that against last_, CheckSave sends the same state through a save
 * file, and the new census then becomes last_. Item ids are lower-cased by Key wherever they enter
 * a map, so counts from the game and from a save can be compared directly. Broken rules are
 * collected as text and do not stop the later checks.
 */
#include "tools/soak/SoakLedger.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Flow/MapController.h"
#include "game/Inventory/InventoryGridData.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Items/ItemRuntime.h"
#include "game/SaveSystem/GameSaveData.h"
#include "game/SaveSystem/SaveFileIO.h"
#include "game/Session/SaveManager.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/Items/InventoryController.h"
#include "game/UI/Items/Item.h"

namespace soak {

namespace {

std::string Key(const std::string& itemId) { return eng::Text::ToLowerAscii(itemId); }

template <typename Map>
int64_t At(const Map& map, const std::string& key) {
  // A missing id reads as 0, so an item that vanished entirely and one that has just appeared
  // compare like any other.
  const auto found = map.find(key);
  return found == map.end() ? 0 : found->second;
}

std::string Describe(const std::map<std::string, int64_t>& a,
                     const std::map<std::string, int64_t>& b) {
  // Lists only the ids that differ, in sorted order: {potion 3} against {ore 2, potion 1} gives "
  // ore 0->2 potion 3->1".
  std::set<std::string> keys;
  for (const auto& [k, v] : a) keys.insert(k);
  for (const auto& [k, v] : b) keys.insert(k);
  std::string out;
  for (const std::string& k : keys)
    if (At(a, k) != At(b, k))
      out += " " + k + " " + std::to_string(At(a, k)) + "->" + std::to_string(At(b, k));
  return out;
}

// FNV-1a over id=pieces pairs.
void Mix(uint64_t& digest, const std::map<std::string, int64_t>& pieces) {
  const auto mix = [&digest](std::string_view bytes) {
    for (const char c : bytes) digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211u;
  };
  // Each pair is fed as "id=count;" and the map is closed with "|", so moving a pair from the end
  // of one map to the start of the next changes the digest.
  for (const auto& [id, n] : pieces) {
    mix(id);
    mix("=" + std::to_string(n) + ";");
  }
  mix("|");
}

}  // namespace

uint64_t SoakLedger::LastDigest() const {
  uint64_t digest = 14695981039346656037u;
  Mix(digest, last_.owned);
  Mix(digest, last_.bag);
  // Loot records are keyed by address as well, so only their pieces count, in an order that
  // does not depend on where they live.
  std::vector<std::map<std::string, int64_t>> loot;
  // Drops the record names, which contain addresses and so differ between two runs of one seed.
  // The sort then gives the remaining piece maps an order set by their contents alone.
  for (const auto& [record, pieces] : last_.loot) loot.push_back(pieces);
  std::sort(loot.begin(), loot.end());
  for (const auto& pieces : loot) Mix(digest, pieces);
  return digest;
}

std::map<std::string, int64_t> SoakLedger::PiecesInSave(const game::GameSaveData& data) {
  std::map<std::string, int64_t> pieces;
  const auto page = [&pieces](const game::InventoryPageSaveData& p) {
    // Stacks of one id add up across slots and pages, to match the way Take sums runtimes.
    for (const auto& item : p.items) pieces[Key(item.itemId)] += item.count;
  };
  const game::InventorySaveData& inventory = data.inventory;
  page(inventory.bag);
  for (const auto* pages :
       {&inventory.consumablePages, &inventory.equipmentPages, &inventory.materialPages,
        &inventory.buildingMaterialPages, &inventory.questItemPages, &inventory.miscellaneousPages})
    for (const auto& p : *pages) page(p);
  for (const auto& character : data.characters)
    for (const auto& equipment : character.equipments)
      pieces[Key(equipment.itemId)] += equipment.count;
  return pieces;
}

SoakLedger::Census SoakLedger::Take(eng::Scene& scene, std::vector<std::string>& faults) const {
  Census census;
  // Shared by every hold call below, so an item found in two different containers is caught, not
  // just one listed twice in the same grid.
  std::set<const game::ItemRuntime*> seen;
  const auto hold = [&](const std::shared_ptr<game::ItemRuntime>& runtime, const std::string& where,
                        std::map<std::string, int64_t>& into) -> bool {
    if (!runtime || !runtime->Data()) {
      faults.push_back(where + ": an entry without an item");
      return false;
    }
    // The second sighting is reported but not counted; otherwise the same pieces would also show
    // up as a duplication in Check.
    if (!seen.insert(runtime.get()).second) {
      faults.push_back(where + ": " + runtime->Data()->itemID + " is held in two places");
      return false;
    }
    // A bad count is reported and still added, which keeps the totals equal to what the runtimes
    // really say.
    if (runtime->Count() < 1)
      faults.push_back(where + ": " + runtime->Data()->itemID + " has count " +
                       std::to_string(runtime->Count()));
    into[Key(runtime->Data()->itemID)] += runtime->Count();
    return true;
  };
  const auto grid = [&](const std::shared_ptr<game::InventoryGridData>& data,
                        const std::string& where, std::map<std::string, int64_t>& into) {
    if (!data) return;
    for (const auto& entry : data->Items())
      if (entry) hold(entry->itemRuntime, where, into);
  };

  if (game::InventoryManager* inventory = game::InventoryManager::Instance()) {
    // The bag is counted into its own map first and then copied into owned, because a lost battle
    // may cost just the bag's share. Walking it through grid twice would report each runtime as
    // held in two places.
    grid(inventory->BagInventoryData, "bag", census.bag);
    for (const auto& [id, pieces] : census.bag) census.owned[id] += pieces;
    if (inventory->BagInventoryData)
      for (const auto& entry : inventory->BagInventoryData->Items())
        if (entry && entry->itemRuntime && entry->itemRuntime->Data() &&
            entry->itemRuntime->Data()->itemType == game::ItemType::Consumable)
          census.bagConsumables[Key(entry->itemRuntime->Data()->itemID)] +=
              entry->itemRuntime->Count();
    // Warehouse pages go straight into owned; no allowance covers them as a group.
    for (game::ItemType type : game::InventoryManager::WarehouseTypeOrder)
      for (const auto& page : inventory->PagesOf(type)) grid(page, "warehouse", census.owned);
  }
  if (game::PlayerManager* roster = game::PlayerManager::Instance())
    for (const auto& character : roster->playerCharacterList) {
      if (!character) continue;
      for (const auto& equipment : character->Equipments())
        hold(equipment, "equipment of " + character->CharacterId(), census.owned);
    }
  if (game::MapController* map = scene.FindFirst<game::MapController>(true))
    for (const auto& [key, record] : map->SearchLootByActionKey()) {
      if (!record) continue;
      // A record is known by its key and identity: a new run may reuse a key.
      const std::string id = key + "@" + std::to_string(reinterpret_cast<uintptr_t>(record.get()));
      // This creates the entry even when the grid is empty or missing, so the next check knows the
      // record and treats pieces that turn up in it later as unexplained.
      auto& pieces = census.loot[id];
      grid(record->gridData, "loot " + key, pieces);
    }
  if (game::InventoryController* hand = scene.FindFirst<game::InventoryController>(true))
    if (game::Item* held = hand->SelectedItem(); held && held->Runtime()) {
      // A scratch map: pieces in the hand are named in the fault and do not enter the owned count.
      std::map<std::string, int64_t> inHand;
      hold(held->Runtime(), "hand", inHand);
      faults.push_back("an item is still held after the gesture ended: " + Describe({}, inHand));
    }
  census.runtimes = seen.size();
  return census;
}

std::vector<std::string> SoakLedger::Check(eng::Scene& scene, const StepAllowance& allowance) {
  std::vector<std::string> faults;
  ++checksRun_;
  Census now = Take(scene, faults);
  lastRuntimeCount_ = now.runtimes;

  // A load replaces what the player owns, so the last census is no baseline for this one check.
  // The match must be exact, and the step's allowance is not consulted.
  if (expectingLoad_) {
    expectingLoad_ = false;
    if (now.owned != expectedAfterLoad_)
      faults.push_back("after the load the player owns other pieces than the save held:" +
                       Describe(expectedAfterLoad_, now.owned));
  } else if (primed_) {
    // What the last census had, less the records that are gone, plus the new records' rolls.
    std::map<std::string, int64_t> expected = last_.owned;
    // Loot counts on both sides, so carrying pieces between a record and the bag balances out.
    // With 2 potions owned and 3 in a known record, taking 2 gives 4 owned and 1 in the record: 5
    // expected, 5 found.
    std::map<std::string, int64_t> actual = now.owned;
    for (const auto& [record, pieces] : now.loot) {
      const auto before = last_.loot.find(record);
      // A record not seen before is expected to hold what it holds now; a known one what it held
      // last time. Records that are gone are not visited and add nothing to either side.
      for (const auto& [id, n] : (before == last_.loot.end() ? pieces : before->second))
        expected[id] += n;
      for (const auto& [id, n] : pieces) actual[id] += n;
    }
    std::set<std::string> ids;
    for (const auto& [id, n] : expected) ids.insert(id);
    for (const auto& [id, n] : actual) ids.insert(id);
    for (const std::string& id : ids) {
      const int64_t want = At(expected, id);
      const int64_t have = At(actual, id);
      // An upper bound, not a demand. For 8 pieces with 5 allowed to go, 3 to 8 pass, 2 is a loss
      // and 9 is a duplication.
      int64_t mayLose = 0;
      if (allowance.bagLoss) mayLose += At(last_.bag, id);
      if (allowance.consumablesUsed) mayLose += At(last_.bagConsumables, id);
      if (!allowance.spentItemId.empty() && Key(allowance.spentItemId) == id)
        mayLose += allowance.spentCount;
      if (have > want)
        faults.push_back("item " + id + " duplicated: " + std::to_string(want) + " pieces became " +
                         std::to_string(have));
      else if (have < want - mayLose)
        faults.push_back("item " + id + " lost: " + std::to_string(want) + " pieces became " +
                         std::to_string(have));
    }
  }

  if (game::ResourceService* wallet = game::ResourceService::Instance())
    for (int type = 0; type <= static_cast<int>(game::ResourceType::Token); ++type) {
      const int64_t balance = wallet->Get(static_cast<game::ResourceType>(type));
      if (balance < 0)
        faults.push_back("wallet " + std::to_string(type) +
                         " is negative: " + std::to_string(balance));
    }

  CheckSave(now, faults);
  // The baseline moves on even after a fault, so one lost item is reported for the step that lost
  // it and not again on each later step. CheckSave must run before this, as now is emptied by the
  // move.
  last_ = std::move(now);
  primed_ = true;
  return faults;
}

void SoakLedger::CheckSave(const Census& census, std::vector<std::string>& faults) const {
  game::SaveManager* save = game::SaveManager::Instance();
  if (!save) {
    faults.push_back("no save manager");
    return;
  }
  // Captured once and used for the write, the comparison and the piece count, so all three speak
  // of the same moment.
  const game::GameSaveData captured =
      save->CaptureSaveData(save->CurrentProvider(), save->CurrentUserId());
  std::string error;
  if (!game::SaveFileIO::TryWrite(savePath_, captured, error)) {
    faults.push_back("save write failed: " + error);
    return;
  }
  game::GameSaveData back;
  const game::SaveReadStatus status =
      game::SaveFileIO::TryRead(savePath_, captured.account.bindingHash, back, error);
  if (status != game::SaveReadStatus::Ok) {
    faults.push_back("save read failed: " + error);
    return;
  }
  if (!(back == captured))
    faults.push_back("the save read back differs from what was written:\n  wrote " +
                     captured.ToJsonText() + "\n  read  " + back.ToJsonText());
  // Counting the capture is enough here, since a difference between it and the file has been
  // reported just above.
  const auto saved = PiecesInSave(captured);
  if (saved != census.owned)
    faults.push_back("the save holds other pieces than the player owns:" +
                     Describe(census.owned, saved));
}

}  // namespace soak
