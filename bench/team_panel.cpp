#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/ui/RectTransform.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/PlayerManager.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameRoot.h"
#include "game/UI/TeamPanel.h"
#include "game/UI/TeamPanelSlot.h"
#include "game/UI/UIManager.h"

namespace {

using namespace game;

// The game's root on authored data with a roster of 40 characters (copies of the authored
// templates under their own ids), the first four in the party.
struct TeamScene {
  TeamScene() {
    RegisterGameAssetTypes(assets);
    std::string error;
    if (!assets.LoadFolder(eng::Paths::DataPath(), &error)) return;
    auto backend = std::make_unique<eng::HeadlessBackend>();
    headless = backend.get();
    engine = std::make_unique<eng::Engine>(std::move(backend));
    engine->GetScene().Build([this](eng::Scene& s) {
      GameRootOptions options;
      options.assets = &assets;
      options.audio = false;
      options.battle = false;
      options.enemies = false;
      root = GameRoot::Build(s, options);
    });
    engine->Step(1.f / 60);
    PlayerManager& roster = *root.roster;
    roster.playerCharacterList.clear();
    roster.activePartyCharacterIds.clear();
    for (int i = 0; i < 40; ++i) {
      auto copy = std::make_shared<CharacterStatTemplateSO>(
          *roster.SourcePlayerSOList[static_cast<size_t>(i) % roster.SourcePlayerSOList.size()]);
      copy->CharacterID = "bench_" + std::to_string(i);
      roster.playerCharacterList.push_back(roster.CreateRuntimeFromTemplate(copy));
      if (i < 4) roster.activePartyCharacterIds.push_back(copy->CharacterID);
    }
  }
  bool Ready() const { return root.kit && root.roster; }
  TeamPanel& Build(bool fixedSlots) {
    TeamPanel& panel =
        TeamPanel::Build(*root.kit, *root.canvas->FindChild("Popup"), root.ui, fixedSlots);
    panel.playerManager = root.roster;
    return panel;
  }
  static eng::Vector2 Centre(const eng::GameObject& object) {
    const auto c = object.GetTransformAs<eng::RectTransform>()->GetWorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }

  eng::LogCapture quiet;
  eng::AssetDatabase assets;
  eng::HeadlessBackend* headless = nullptr;
  std::unique_ptr<eng::Engine> engine;
  GameRoot root;
};

// Opening a party screen that never showed before: the open call (every card built and bound)
// and its first frame. Fixed slots show 4 + 8 cards; lists show all 40.
void BM_OpenPartyScreenFirstTime(benchmark::State& state) {
  TeamScene s;
  if (!s.Ready()) {
    state.SkipWithError("data/ did not load");
    return;
  }
  const bool fixedSlots = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    TeamPanel& panel = s.Build(fixedSlots);
    s.engine->Step(1.f / 60);
    state.ResumeTiming();
    panel.Open();
    s.engine->Step(1.f / 60);
    state.PauseTiming();
    s.engine->GetScene().DestroyImmediate(panel.GetGameObject());
    s.engine->Step(1.f / 60);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenPartyScreenFirstTime)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Opening it again: the cards are kept across closing, so the refresh rebinds them.
void BM_ReopenPartyScreen(benchmark::State& state) {
  TeamScene s;
  if (!s.Ready()) {
    state.SkipWithError("data/ did not load");
    return;
  }
  TeamPanel& panel = s.Build(state.range(0) != 0);
  s.engine->Step(1.f / 60);
  for (auto _ : state) {
    panel.Open();
    s.engine->Step(1.f / 60);
    state.PauseTiming();
    panel.Close();
    s.engine->StepFor(0.4f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReopenPartyScreen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One frame of a card drag: the pointer moves, the lifted card follows, the zone and slot under
// it are hit and the preview target follows (over the active slots and the reserve in turn).
void BM_CardDragFrame(benchmark::State& state) {
  TeamScene s;
  if (!s.Ready()) {
    state.SkipWithError("data/ did not load");
    return;
  }
  TeamPanel& panel = s.Build(true);
  s.engine->Step(1.f / 60);
  panel.Open();
  s.engine->StepFor(0.5f);
  const eng::Vector2 start = TeamScene::Centre(panel.reserveSlots[0]->GetGameObject());
  s.headless->PointerDown(start.x, start.y);
  s.engine->Step(1.f / 60);
  s.headless->PointerMove(start.x, start.y + 40);
  s.engine->Step(1.f / 60);
  const eng::Vector2 over = TeamScene::Centre(panel.activeSlots[0]->GetGameObject());
  s.headless->PointerMove(over.x, over.y);
  s.engine->Step(1.f / 60);
  if (!panel.CurrentPreviewTargetCard()) state.SkipWithError("the drag hit no card");
  std::vector<eng::Vector2> path;
  for (const auto* slots : {&panel.activeSlots, &panel.reserveSlots}) {
    for (const auto& slot : *slots) path.push_back(TeamScene::Centre(slot->GetGameObject()));
  }
  size_t i = 0;
  for (auto _ : state) {
    const eng::Vector2 p = path[i++ % path.size()];
    s.headless->PointerMove(p.x + static_cast<float>(i % 7), p.y);
    s.engine->Step(1.f / 60);
  }
}
BENCHMARK(BM_CardDragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
