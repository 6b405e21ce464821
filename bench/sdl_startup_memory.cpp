// Start-up and memory of the game in its window (SDL, offscreen video driver).
//
// BM_SquadStartToFirstFrame starts the built `squad` as a process, once per iteration, and times
// from just before the spawn to the moment squad reports its first drawn frame (the sign-in
// page), read on the system's monotonic clock that both processes share; the counters add the
// share after main and the whole run to exit.
//
// BM_ResidentMemoryAfterExpedition builds the game in this process as squad does (window, fonts,
// icons, every screen), signs in with a tap, plays one expedition through the mode controller
// (into the park, an encounter battle to its end, the result closed by a tap, the evacuation with
// its result and save) on the real clock, and reports the resident memory then.
// BM_ResidentMemoryAfterLongSession plays expeditions the same way on a fast clock (every frame
// drawn, 1/60 s of game time each) until 30 minutes of game time have passed.
//
// Both draw in whatever window SDL_VIDEODRIVER names (offscreen when unset); bench/window_path
// runs them in an X server of its own, as a player's window without a GPU.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/PlayerManager.h"
#include "game/Flow/BattleModeController.h"
#include "game/Flow/MapController.h"
#include "game/Maps/MapNodeEncounterRuntime.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/UI/BattleResultPanel.h"
#include "squad/BuildPaths.h"
#include "tests/support/StarterParty.h"
#include "tests/support/TestDir.h"

extern char** environ;

namespace {

long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs squad once; false with a reason when it did not report a frame.
bool RunSquadOnce(const std::string& dataDir, double& toFirstFrameMs, double& afterMainMs,
                  double& wholeRunMs, std::string& error) {
  const std::string exe = std::string(squad::buildpaths::kBinaryDir) + "/squad";
  int out[2];
  if (::pipe(out) != 0) {
    error = "pipe failed";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args = {exe,          "--frames", "1", "--report-first-frame",
                                   "--data-dir", dataDir};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const long long spawned = MonotonicNanoseconds();
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    error = "cannot start " + exe + " (build the squad target)";
    return false;
  }
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const long long exited = MonotonicNanoseconds();
  double ms = 0;
  long long stamp = 0;
  const auto at = text.find("squad: first frame drawn ");
  if (at == std::string::npos ||
      std::sscanf(text.c_str() + at,
                  "squad: first frame drawn %lf ms after main, monotonic %lld ns", &ms,
                  &stamp) != 2) {
    error = "squad reported no first frame: " + text;
    return false;
  }
  toFirstFrameMs = double(stamp - spawned) / 1e6;
  afterMainMs = ms;
  wholeRunMs = double(exited - spawned) / 1e6;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_SquadStartToFirstFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  TestDir folder;
  std::vector<double> afterMain, whole;
  std::string error;
  for (auto _ : state) {
    double first = 0, main = 0, all = 0;
    if (!RunSquadOnce(folder.Path(), first, main, all, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(first / 1000);
    afterMain.push_back(main);
    whole.push_back(all);
  }
  state.counters["after_main_ms"] = benchsupport::Median(afterMain);
  state.counters["whole_run_ms"] = benchsupport::Median(whole);
}
BENCHMARK(BM_SquadStartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Resident and peak resident memory of this process, in MB.
void ReadMemory(double& residentMb, double& peakMb) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    long kb = 0;
    if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kb) == 1) residentMb = kb / 1024.0;
    if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kb) == 1) peakMb = kb / 1024.0;
  }
}

// The game as squad builds it, driven by the real clock or, with `fastClock`, by 1/60 s of game
// time per drawn frame.
class WindowGame {
 public:
  explicit WindowGame(bool fastClock = false) : fastClock_(fastClock) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Log::SetQuiet(true);
    eng::Paths::SetPersistentDataPath(folder_.Path());
    game::RegisterGameAssetTypes(assets_);
    std::string error;
    if (!assets_.LoadFolder(eng::Paths::DataPath(), &error)) error_ = error;
    eng::SdlBackendOptions options;  // squad's window, without the frame cap
    options.maxFramesPerSecond = 0;
    options.audio = false;
    options.manualClock = fastClock;
    auto backend = std::make_unique<eng::SdlBackend>(options);
    sdl_ = backend.get();
    if (!sdl_->IsOpen()) error_ = "no window";
    engine_ = std::make_unique<eng::Engine>(std::move(backend));
    if (error_.empty())
      screens_ = game::GameScene::BuildGame(engine_->GetScene(), assets_, sdl_->IconGlyphs());
  }
  ~WindowGame() {
    engine_.reset();
    eng::Paths::ResetPersistentDataPath();
  }

  const std::string& Error() const { return error_; }
  game::GameScreens::Built& Screens() { return screens_; }

  // Seconds of game time so far.
  double Seconds() const {
    return fastClock_
               ? gameSeconds_
               : std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  void Frame() {
    if (fastClock_) {
      engine_->Step(1.f / 60.f);
      gameSeconds_ += 1.0 / 60.0;
    } else {
      engine_->RunFrame();
    }
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames until the condition holds or the seconds of game time pass.
  template <class F>
  bool FramesUntil(F done, double seconds) {
    const double end = Seconds() + seconds;
    while (!done()) {
      if (Seconds() > end) return false;
      Frame();
    }
    return true;
  }
  void RunFor(double seconds) {
    FramesUntil([] { return false; }, seconds);
  }
  // A finger on the centre of an active button by object name.
  bool Tap(const std::string& name) {
    for (auto* button : engine_->GetScene().FindAll<eng::Button>()) {
      if (button->GetGameObject().Name() != name || !button->GetGameObject().ActiveInHierarchy())
        continue;
      const auto c =
          button->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
      for (auto type : {eng::BackendEventType::PointerDown, eng::BackendEventType::PointerUp}) {
        eng::BackendEvent event;
        event.type = type;
        event.position = {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        sdl_->QueueEvent(event);
        Frame();
      }
      Frames(8);
      return true;
    }
    return false;
  }

  // Signs in and puts four characters of level 30 in the party; an error text when it failed.
  std::string SignInWithParty() {
    if (!Tap("ZelvButton")) return "no sign-in button";
    if (!OwnStarterParty(*game::PlayerManager::Instance(), 4, 30)) return "no character";
    return {};
  }

  // One expedition from the base to its evacuation; an error text when a step did not happen.
  std::string PlayExpedition() {
    game::BattleModeController& modes = *game::BattleModeController::Instance();
    modes.EnterMap("park");
    Frames(3);
    game::MapController& map = *screens_.map;
    if (!map.IsBuilt()) return "the map did not build";
    std::string encounterId;
    for (const std::string& node : map.NodeIds())
      for (const auto& encounter : map.GetNodeEncounters(node))
        if (encounter && encounterId.empty()) encounterId = encounter->encounterId;
    if (encounterId.empty()) return "no encounter";
    modes.StartBattleFromEncounter(encounterId);
    game::BattleManager& battle = *game::BattleManager::Instance();
    using Mode = game::BattleModeController::SceneMode;
    if (!FramesUntil(
            [&] { return modes.CurrentMode() == Mode::Battle && battle.IsBattleRunning(); }, 10))
      return "the battle did not start";
    if (!FramesUntil([&] { return !battle.IsBattleRunning(); }, 240)) return "the battle went on";
    game::BattleResultPanel& result = *screens_.battleResult;
    if (!FramesUntil([&] { return result.IsOpen(); }, 5)) return "no battle result";
    RunFor(0.5);
    if (!Tap("Close")) return "no result to close";
    if (!FramesUntil(
            [&] {
              return modes.CurrentMode() == Mode::Map || modes.CurrentMode() == Mode::MainMenu;
            },
            5))
      return "neither on the map nor at the base";
    if (modes.CurrentMode() == Mode::MainMenu) return {};  // a lost battle ends the expedition
    modes.StartEvacuation(map.CurrentNodeId());
    if (!FramesUntil([&] { return result.IsOpen(); }, 5)) return "no evacuation result";
    RunFor(0.5);
    if (!Tap("Close")) return "no evacuation result";
    if (!FramesUntil([&] { return modes.CurrentMode() == Mode::MainMenu; }, 5))
      return "not back at the base";
    RunFor(1.0);
    return {};
  }

 private:
  TestDir folder_;
  eng::AssetDatabase assets_;  // outlives the engine
  eng::SdlBackend* sdl_ = nullptr;
  std::unique_ptr<eng::Engine> engine_;
  game::GameScreens::Built screens_;
  std::string error_;
  bool fastClock_ = false;
  double gameSeconds_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

void BM_ResidentMemoryAfterExpedition(benchmark::State& state) {
  eng::RandomScope seeded(13);
  double signInMb = 0, afterMb = 0, peakMb = 0, unused = 0;
  for (auto _ : state) {
    WindowGame game;
    if (!game.Error().empty()) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
    game.Frames(3);
    ReadMemory(signInMb, unused);
    std::string failed = game.SignInWithParty();
    if (failed.empty()) failed = game.PlayExpedition();
    if (!failed.empty()) {
      state.SkipWithError(failed.c_str());
      return;
    }
    ReadMemory(afterMb, peakMb);
  }
  state.counters["sign_in_rss_MB"] = signInMb;
  state.counters["after_expedition_rss_MB"] = afterMb;
  state.counters["peak_rss_MB"] = peakMb;
}
BENCHMARK(BM_ResidentMemoryAfterExpedition)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ResidentMemoryAfterLongSession(benchmark::State& state) {
  eng::RandomScope seeded(13);
  constexpr double kSessionSeconds = 30 * 60;
  double afterMb = 0, peakMb = 0, expeditions = 0, frames = 0;
  for (auto _ : state) {
    WindowGame game(true);
    if (!game.Error().empty()) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
    game.Frames(3);
    std::string failed = game.SignInWithParty();
    while (failed.empty() && game.Seconds() < kSessionSeconds) {
      failed = game.PlayExpedition();
      ++expeditions;
    }
    if (!failed.empty()) {
      state.SkipWithError(failed.c_str());
      return;
    }
    frames = game.Seconds() * 60;
    ReadMemory(afterMb, peakMb);
  }
  state.counters["expeditions"] = expeditions;
  state.counters["frames"] = frames;
  state.counters["after_session_rss_MB"] = afterMb;
  state.counters["peak_rss_MB"] = peakMb;
}
BENCHMARK(BM_ResidentMemoryAfterLongSession)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
