// A 4-against-6 battle of the authored characters drawn as the game draws it: the field's ground
// and cell lines, units with their icons, bars, shots and popups, under the battle HUD, on the SDL
// software renderer (offscreen, at 1080 x 1920 and at the taller 1080 x 2340). Game time moves a
// sixtieth of a second per frame, as on a phone, so the battle plays on and every frame is drawn (a
// frame kept unchanged would time nothing); the count of kept frames is reported. Reports the
// median frame time. A second benchmark runs the same battle headless with every view and reports
// how many times faster than real time it plays.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/PlayerManager.h"
#include "game/Scene/BattleScreens.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameRoot.h"
#include "game/UI/BattleHUDPanel.h"
#include "game/UI/UIManager.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// The game's root on the authored data with the battle screens; Fight() starts a fresh battle.
struct BattleScene {
  explicit BattleScene(std::unique_ptr<eng::Backend> backend) {
    eng::Log::SetQuiet(true);
    eng::Backend* b = backend.get();
    engine = std::make_unique<eng::Engine>(std::move(backend));
    game::RegisterGameAssetTypes(assets);
    std::string error;
    loaded = assets.LoadFolder(eng::Paths::DataPath(), &error);
    game::GameRootOptions options;
    options.assets = &assets;
    options.audio = false;
    options.iconGlyphs = b->IconGlyphs();
    engine->GetScene().Build([&](eng::Scene& scene) {
      root = game::GameRoot::Build(scene, options);
      if (root.kit)
        screens = game::BattleScreens::Build(
            scene, *root.kit, *root.canvas->FindChild("Base"), *root.canvas->FindChild("Popup"),
            *root.canvas->FindChild("Overlay"), root.battle, root.ui);
    });
    // Shown as the mode controller shows it for a battle.
    if (screens.battleRoot) screens.battleRoot->SetActive(true);
    engine->RunFrame();
    if (root.ui) root.ui->Open<game::BattleHUDPanel>();
  }

  std::shared_ptr<game::CharacterRuntime> Make(const char* id, int level) {
    auto t = assets.Get<game::CharacterStatTemplateSO>(id);
    if (!t) return nullptr;
    auto r =
        std::make_shared<game::CharacterRuntime>(t, t->CharacterName, 1, 0, 100, t->TeamSkills, 0);
    r->ResetToLevel(level);
    return r;
  }

  bool Fight() {
    std::vector<std::shared_ptr<game::CharacterRuntime>> party;
    std::vector<std::string> ids;
    for (const char* id : {"player_p_001", "player_p_002", "player_p_003", "player_p_004"}) {
      if (auto r = Make(id, 8)) {
        ids.push_back(r->CharacterId());
        party.push_back(r);
      }
    }
    std::vector<std::shared_ptr<game::CharacterRuntime>> enemies;
    for (int i = 0; i < 6; ++i)
      if (auto r = Make("enemy_scav_thug", 6)) enemies.push_back(r);
    if (party.size() != 4 || enemies.size() != 6) return false;
    root.roster->playerCharacterList = party;
    root.roster->activePartyCharacterIds = ids;
    root.battle->SetEnemyCharacterList(enemies);
    root.battle->StartBattle();
    return root.battle->IsBattleRunning();
  }

  eng::AssetDatabase assets;
  std::unique_ptr<eng::Engine> engine;
  game::GameRoot root;
  game::BattleScreens::Built screens;
  bool loaded = false;
};

void BM_BattleDrawnWithHud(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto options = eng::SdlBackendOptions::Offscreen(static_cast<int>(state.range(0)),
                                                   static_cast<int>(state.range(1)));
  options.manualClock = true;
  auto backend = std::make_unique<eng::SdlBackend>(options);
  eng::SdlBackend* sdl = backend.get();
  if (!backend->IsOpen()) {
    state.SkipWithError("no offscreen window");
    return;
  }
  eng::RandomScope seeded(5);
  BattleScene scene(std::move(backend));
  if (!scene.loaded || !scene.Fight()) {
    state.SkipWithError("the authored battle does not start");
    return;
  }
  std::vector<double> ms;
  const auto keptBefore = sdl->FramesKept();
  for (auto _ : state) {
    if (!scene.root.battle->IsBattleRunning()) {
      state.PauseTiming();
      scene.Fight();
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    scene.engine->Step(kFrame);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1000.0);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
  state.counters["frames_kept"] = double(sdl->FramesKept() - keptBefore);
}
BENCHMARK(BM_BattleDrawnWithHud)
    ->ArgNames({"width", "height"})
    ->Args({1080, 1920})
    ->Args({1080, 2340})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_BattleHeadlessWithViews(benchmark::State& state) {
  eng::RandomScope seeded(5);
  BattleScene scene(std::make_unique<eng::HeadlessBackend>());
  if (!scene.loaded || !scene.Fight()) {
    state.SkipWithError("the authored battle does not start");
    return;
  }
  double simulated = 0;
  double real = 0;
  for (auto _ : state) {
    if (!scene.root.battle->IsBattleRunning()) {
      state.PauseTiming();
      scene.Fight();
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    scene.engine->Step(kFrame);
    real += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += kFrame;
  }
  state.counters["times_real_time"] = real > 0 ? simulated / real : 0.0;
}
BENCHMARK(BM_BattleHeadlessWithViews)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
