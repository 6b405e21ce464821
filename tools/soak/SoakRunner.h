#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Scene/GameScreens.h"
#include "tools/soak/SoakLedger.h"

namespace eng {
class AssetDatabase;
class Engine;
class GameObject;
class HeadlessBackend;
class LogCapture;
}  // namespace eng

namespace game {
class Item;
class ItemGrid;
}  // namespace game

namespace soak {

class SoakFinger;

struct SoakOptions {
  int expeditions = 10;
  uint64_t seed = 1;
  // A memory and live-object sample is taken after every this many expeditions (and the last).
  int sampleEvery = 1000;
  // Frame length of the finger's steps; long idles on the map use coarser frames.
  float dt = 1.f / 30.f;
  // Faults kept word for word in the report (all are counted).
  int keptFaults = 20;
  // The game's save and settings folder; empty: a fresh folder under the system's temporary
  // folder, removed at the end.
  std::string dataFolder;
  // When set, one line per checked step goes to this file: expedition, step, the random
  // generator's next draw, a digest of the books, the scene's object count and what the finger
  // did. Two runs of one seed give the same file; the first line where two files differ
  // (`cmp a b`) is the step where the runs part.
  std::string traceFile;
  // Called with a line after every sample.
  std::function<void(const std::string&)> progress;
};

struct SoakSample {
  int expeditions = 0;
  int sceneObjects = 0;
  size_t itemRuntimes = 0;
  int64_t residentKb = 0;
  int64_t heapInUseKb = 0;
  double seconds = 0;
};

struct SoakReport {
  int expeditions = 0;
  int64_t steps = 0;
  int64_t checks = 0;
  int64_t faultCount = 0;
  std::vector<std::string> faults;  // the first ones, with their expedition and step
  // What the expeditions came to, and what the finger did on the way.
  std::map<std::string, int64_t> tally;
  // Distinct error lines the game logged, with their counts.
  std::map<std::string, int64_t> loggedErrors;
  std::vector<SoakSample> samples;
  double seconds = 0;
  bool setupFailed = false;
  std::string setupError;
};

// Plays random expeditions of the whole game (as squad builds it) on the headless backend, one
// engine for the whole run, and checks the books after every step (SoakLedger). The game signs
// in by a tap on the store button; each expedition then does a few random things at the base
// (warehouse drags, store all, sort, selling, recruiting), enters a random map, and plays it by
// injected taps and drags: node taps, map drags, node actions, loot dragged between the loot and
// the bag (sometimes turned), encounters fought or fled, ambushes escaped, the rewarded ad taken,
// and either an evacuation or the countdown waited out. Every random choice of the runner and
// the game goes through eng::Random, seeded once, so a seed replays the same run.
class SoakRunner {
 public:
  explicit SoakRunner(SoakOptions options);
  ~SoakRunner();

  SoakReport Run();

 private:
  bool SetUp(SoakReport& report);
  void PlayExpedition(int index, SoakReport& report);
  void PlayBase(SoakReport& report);
  void EnterRandomMap(SoakReport& report);
  // One action on whatever screen is up; fills the step's allowance.
  void Act(bool headHome, StepAllowance& allowance, SoakReport& report);
  void ActOnMap(bool headHome, SoakReport& report);
  void ActOnLoot(SoakReport& report);
  void ActOnResult(StepAllowance& allowance, SoakReport& report);
  void DragBetweenGrids(const char* fromName, const char* toName, const eng::GameObject* scope,
                        SoakReport& report);
  void PlayCharacterScreen(SoakReport& report);
  void Recruit(SoakReport& report);
  void ArrangeParty(SoakReport& report);
  void FillParty();
  void Check(int expedition, int step, const StepAllowance& allowance, SoakReport& report);
  SoakSample Sample(const SoakReport& report) const;
  void DrainLog(SoakReport& report);
  void Trace(int expedition, int step, const SoakReport& report);

  SoakOptions options_;
  std::string folder_;
  bool ownsFolder_ = false;
  std::unique_ptr<eng::LogCapture> log_;
  std::unique_ptr<eng::AssetDatabase> assets_;
  eng::HeadlessBackend* backend_ = nullptr;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<SoakFinger> finger_;
  std::unique_ptr<SoakLedger> ledger_;
  game::GameScreens::Built screens_;
  std::unique_ptr<std::ofstream> trace_;
  std::map<std::string, int64_t> tracedTally_;
  int expedition_ = 0;
  int step_ = 0;
};

// The views of a grid by their top-left cell, row by row. The finger picks from this list: the
// grid's own list follows where the views live in memory, so a seeded pick from it differs
// from run to run.
std::vector<game::Item*> ItemsByCell(const game::ItemGrid& grid);

// Resident set size and heap bytes in use of this process, in KiB (0 where unknown).
int64_t ResidentKb();
int64_t HeapInUseKb();

}  // namespace soak
