#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace eng {
class Scene;
}

namespace game {
class ItemRuntime;
struct GameSaveData;
}  // namespace game

namespace soak {

// What the soak may see vanish in one step: the rules a step can break on purpose.
struct StepAllowance {
  // A lost battle or a time-out was confirmed: what the bag held may be gone.
  bool bagLoss = false;
  // A battle ran: mana consumables in the bag may have been drunk.
  bool consumablesUsed = false;
  // A sell or use of this item id may take up to `spentCount` pieces of it.
  std::string spentItemId;
  int32_t spentCount = 0;
};

// The item and money books of a running game, kept between steps. Check() takes a census of
// every item runtime the player owns or can take (bag, warehouse pages, loot records of the
// run, the equipment of every owned character, the item a finger holds) and holds it against
// the last census:
// - no runtime sits in two places, and none has a count below 1;
// - per item id, pieces are conserved: a loot record seen for the first time brings its rolled
//   pieces, a record that is gone (the run ended) takes its pieces away, and only what the
//   step's allowance names may vanish; nothing ever appears from nowhere;
// - no balance of the wallet is negative;
// - the save captured now, written to `savePath` and read back, equals the capture, and holds
//   exactly the pieces the census found outside the loot.
// Each broken rule is one line in the returned list (empty: all held). Main thread only.
class SoakLedger {
 public:
  explicit SoakLedger(std::string savePath) : savePath_(std::move(savePath)) {}

  std::vector<std::string> Check(eng::Scene& scene, const StepAllowance& allowance);
  // The next check holds the owned pieces against these (what a save file held, after the
  // game loaded it) instead of the last census.
  void ExpectLoaded(std::map<std::string, int64_t> pieces) {
    expectedAfterLoad_ = std::move(pieces);
    expectingLoad_ = true;
  }

  int64_t ChecksRun() const { return checksRun_; }
  // Runtimes seen by the last census (a live-object figure for the report).
  size_t LastRuntimeCount() const { return lastRuntimeCount_; }
  // A digest of the last census (pieces per id owned, in the bag and in each loot record),
  // for telling two runs of one seed apart.
  uint64_t LastDigest() const;

  // Pieces per lower-case item id held in a save's bag, pages and equipment.
  static std::map<std::string, int64_t> PiecesInSave(const game::GameSaveData& data);

 private:
  struct Census {
    std::map<std::string, int64_t> owned;  // bag, pages, equipment, in hand
    std::map<std::string, int64_t> bag;    // the bag alone
    std::map<std::string, int64_t> bagConsumables;
    std::map<std::string, std::map<std::string, int64_t>> loot;  // per record key
    size_t runtimes = 0;
  };

  Census Take(eng::Scene& scene, std::vector<std::string>& faults) const;
  void CheckSave(const Census& census, std::vector<std::string>& faults) const;

  std::string savePath_;
  Census last_;
  bool primed_ = false;
  std::map<std::string, int64_t> expectedAfterLoad_;
  bool expectingLoad_ = false;
  int64_t checksRun_ = 0;
  size_t lastRuntimeCount_ = 0;
};

}  // namespace soak
