/*
 * Checks map content from two sides: the game's own data folder has to load into playable maps
 * with working search tables, and small broken assets have to be refused or warned about. The
 * fixture loads the real folder once per test; its tests walk from each map profile to the
 * definition, the rule and the drop table, then open the map. The load tests stand apart from the
 * fixture: each case writes JSON to a directory, loads it into a new asset database and looks for
 * a piece of the expected message.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/draw/Sprite.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/File.h"
#include "engine/io/Paths.h"
#include "game/Characters/EnemyDatabaseConfigSO.h"
#include "game/Maps/MapConfigSO.h"
#include "game/Maps/MapDropTableSO.h"
#include "game/Scene/GameAssetTypes.h"
#include "support/TestDir.h"
#include "tests/game/Maps/MapTestWorld.h"

namespace {

class MapContentTest : public map_test::MapWorld {
 protected:
  void SetUp() override {
    MapWorld::SetUp();
    // The types are registered before the folder is loaded, since the loader has to know each
    // asset's type. A failed ASSERT in SetUp keeps the test body from running.
    game::RegisterGameAssetTypes(assets);
    std::string error;
    ASSERT_TRUE(assets.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    config = assets.Get<game::MapConfigSO>("map_config");
    ASSERT_NE(config, nullptr);
    database->ApplyConfig(*config->enemyDatabase.get());
  }
  eng::AssetDatabase assets;
  std::shared_ptr<game::MapConfigSO> config;
};

// Every authored map is playable: its size, hidden nodes, time, squads and picture, and from
// every start candidate the party can reach an evacuation candidate.
TEST_F(MapContentTest, AuthoredMapsArePlayable) {
  // Collects definition ids rather than counting profiles, because several profiles may share one
  // map. The count checked at the end is of distinct maps.
  std::set<std::string> definitions;
  for (const auto& profile : config->mapProfiles) {
    SCOPED_TRACE(profile.mapId);
    const auto def = profile.mapDefinition.get();
    const auto rule = profile.actionRule.get();
    ASSERT_NE(def, nullptr);
    ASSERT_NE(rule, nullptr);
    definitions.insert(def->id);
    EXPECT_GE(def->nodes.size(), 15u);
    EXPECT_LE(def->nodes.size(), 30u);
    EXPECT_GT(def->timeLimitSeconds, 0);
    int hidden = 0;
    for (const auto& n : def->nodes) hidden += n.nodeType == game::MapNodeType::Hidden;
    EXPECT_GE(hidden, 1);
    std::string error;
    EXPECT_NE(eng::Sprite::Load(def->backgroundReferenceSprite, &error), nullptr) << error;

    // Neighbours by direction of travel: a one-way edge from a to b adds b under a and nothing
    // under b, so b may be a dead end.
    std::unordered_map<std::string, std::vector<std::string>> next;
    for (const auto& e : def->edges) {
      next[e.fromNodeId].push_back(e.toNodeId);
      if (e.bidirectional) next[e.toNodeId].push_back(e.fromNodeId);
    }
    // Without this check an empty list would skip the search below and the map would pass with
    // nothing tested.
    ASSERT_FALSE(def->startNodeCandidates.empty());
    ASSERT_FALSE(def->evacNodeCandidates.empty());
    const std::set<std::string> evacs(def->evacNodeCandidates.begin(),
                                      def->evacNodeCandidates.end());
    // Breadth-first search from one start. A node is queued when its first insert into `seen`
    // succeeds, so it is visited once and two-way edges cannot loop forever. The search does not
    // stop at the first evacuation node, because the full size of `seen` is needed afterwards.
    for (const auto& start : def->startNodeCandidates) {
      std::set<std::string> seen{start};
      std::deque<std::string> queue{start};
      bool reached = false;
      while (!queue.empty()) {
        const std::string at = queue.front();
        queue.pop_front();
        reached = reached || evacs.count(at);
        for (const auto& n : next[at])
          if (seen.insert(n).second) queue.push_back(n);
      }
      EXPECT_TRUE(reached) << "no evacuation reachable from " << start;
      // Comparing sizes is enough because the loader refuses repeated node ids and edges to
      // unknown nodes, as the load test below shows. Each id in `seen` is thus one distinct node
      // of the map.
      EXPECT_EQ(seen.size(), def->nodes.size()) << "disconnected from " << start;
    }

    // Every quota's squad can be drawn from the rule's pool, and every drawn enemy can be
    // fought (its template is in the catalogue).
    const auto pool = rule->EnemyPoolTemplates();
    for (const auto& quota : rule->squadQuotas)
      for (int attempt = 0; attempt < 20; ++attempt) {
        // Each attempt starts with an empty list, and twenty are made because a single draw shows
        // just one squad that the quota can give.
        game::EnemyTemplateList squad;
        ASSERT_TRUE(database->TryGenerateSquadByCompositionId(quota.squadId, squad, &pool))
            << quota.squadId;
        for (const auto& t : squad) EXPECT_NE(database->GetById(t->CharacterID), nullptr);
      }

    // The profile opens into a run with squads on it.
    map->ApplyConfig(*config);
    ASSERT_TRUE(map->OpenMap(profile.mapId));
    EXPECT_GE(map->EncounterCount(), size_t(rule->minEnemySquadsPerMap));
    EXPECT_FALSE(map->SelectedEvacNodeId().empty());
  }
  EXPECT_EQ(definitions.size(), 3u);
  for (const auto* icon : {&config->nodeIcons.normal, &config->nodeIcons.hidden,
                           &config->nodeIcons.evac, &config->nodeIcons.team})
    EXPECT_FALSE(icon->empty());
}

// Authored maps that cannot be played are refused when loading, naming file and key.
TEST(MapContentLoad, BrokenMapsAreLoadErrors) {
  // A sound map body for the cases whose fault lies in the config, so that the map itself gives no
  // other reason to refuse the load.
  const std::string good =
      R"("nodes": [{"nodeId": "a"}, {"nodeId": "b"}], "edges": [{"fromNodeId": "a", "toNodeId": "b"}],
         "startNodeCandidates": ["a"], "evacNodeCandidates": ["b"])";
  const std::string enemies = R"({"type": "EnemyDatabaseConfigSO", "id": "db", "enemies": [],
      "squadCompositions": [{"compositionId": "pack", "rules": []}]})";
  auto def = [](const std::string& body) {
    return R"({"type": "MapDefinitionSO", "id": "m", )" + body + "}";
  };
  // The ids written here tie the three files together: "m" comes from `def`, "db" from `enemies`,
  // and only the quota's squad and the default map id vary.
  auto cfg = [](const std::string& quota, const std::string& defaultId) {
    return R"([{"type": "MapActionRuleSO", "id": "r", "squadQuotas": [{"squadId": ")" + quota +
           R"("}]}, {"type": "MapConfigSO", "id": "c", "enemyDatabase": "db",
               "defaultMapId": ")" +
           defaultId +
           R"(", "mapProfiles": [{"mapId": "p", "mapDefinition": "m", "actionRule": "r"}]}])";
  };
  struct Case {
    const char* name;
    std::string map;
    std::string config;
    const char* expected;
  };
  // Indexes in the messages count from zero, so the second 'a' is nodes[1]. Each expected text is
  // matched as a part of the whole error.
  const std::vector<Case> cases = {
      {"node listed twice",
       def(R"("nodes": [{"nodeId": "a"}, {"nodeId": "a"}], "evacNodeCandidates": ["a"], "startNodeId": "a")"),
       cfg("pack", "p"), "nodes[1].nodeId: node 'a' is listed twice"},
      {"disconnected graph",
       def(R"("nodes": [{"nodeId": "a"}, {"nodeId": "b"}], "startNodeCandidates": ["a"], "evacNodeCandidates": ["b"])"),
       cfg("pack", "p"), "graph is disconnected: node 'b' cannot be reached from start 'a'"},
      {"edge to nowhere",
       def(R"("nodes": [{"nodeId": "a"}], "edges": [{"fromNodeId": "a", "toNodeId": "z"}], "startNodeCandidates": ["a"], "evacNodeCandidates": ["a"])"),
       cfg("pack", "p"), "edges[0].toNodeId: edge names unknown node 'z'"},
      {"unknown squad in a quota", def(good), cfg("nobody", "p"),
       "quota 0 names unknown squad 'nobody'"},
      {"default map id names nothing", def(good), cfg("pack", "nowhere"),
       "defaultMapId: names no map profile: 'nowhere'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TestDir dir("map-content-load");
    ASSERT_TRUE(eng::File::WriteAllText(dir / "map.json", c.map));
    ASSERT_TRUE(eng::File::WriteAllText(dir / "config.json", c.config));
    ASSERT_TRUE(eng::File::WriteAllText(dir / "enemies.json", enemies));
    // A new database for each case lets the same ids be loaded again and makes the final count
    // speak for this load alone.
    eng::AssetDatabase database;
    game::RegisterGameAssetTypes(database);
    std::string error;
    EXPECT_FALSE(database.LoadFolder(dir.Path(), &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(database.Count(), 0u) << "nothing of a refused load stays";
  }
}

// Every map and difficulty searches an authored table: its items exist, every tier's rates are
// positive, every item type of the warehouse can drop at the base tier, the preview sums to
// 100, and every node of every map offers a search.
TEST_F(MapContentTest, EveryMapSearchesATableThatReachesEveryItemType) {
  for (const auto& profile : config->mapProfiles) {
    SCOPED_TRACE(profile.mapId);
    const auto rule = profile.actionRule.get();
    ASSERT_NE(rule, nullptr);
    const auto table = rule->searchDropTable.get();
    ASSERT_NE(table, nullptr) << "no search drop table";
    EXPECT_GE(rule->SearchDropCountRange().x, 1);
    ASSERT_FALSE(table->GetItemSource().empty());
    for (const auto& item : table->GetItemSource()) ASSERT_NE(item, nullptr);
    ASSERT_NE(table->RarityTierTable(), nullptr);
    for (const auto& tier : table->RarityTierTable()->Tiers())
      for (const auto& rate : tier.rarityRates)
        EXPECT_GT(rate.Weight(), 0)
            << "tier " << tier.TierLevel() << " rarity " << static_cast<int>(rate.rarity);
    const auto candidates = table->CollectUnlocked();
    // Walks the enum by number, so it relies on BuildingMaterial being the last value and on there
    // being no gaps. A type added after it would go unchecked. A type counts as reached when a
    // bucket names it and is valid for the unlocked items.
    for (int type = 0; type <= static_cast<int>(game::ItemType::BuildingMaterial); ++type) {
      bool reached = false;
      for (const auto& bucket : table->TypeBuckets())
        reached = reached || (static_cast<int>(bucket.itemType) == type &&
                              table->IsValidTypeBucket(candidates, bucket));
      EXPECT_TRUE(reached) << "item type " << type << " never drops";
    }
    std::map<game::Rarity, float> preview;
    ASSERT_TRUE(table->TryGetRarityPreviewPercents(0, preview));
    float sum = 0;
    for (const auto& [rarity, percent] : preview) sum += percent;
    EXPECT_NEAR(sum, 100.f, 0.01f);

    // Replaces the controller's profiles with this one under a fixed id, so the map opened next
    // uses exactly the definition and rule examined above.
    map->mapProfiles = {
        game::MapProfile{"content", profile.mapDefinition.get(), rule, eng::Color::White()}};
    ASSERT_TRUE(map->OpenMap("content"));
    for (const auto& nodeId : map->NodeIds()) {
      bool search = false;
      for (const auto& action : map->BuildRuntimeActionList(nodeId))
        search = search || action->actionType == game::MapNodeActionType::Search;
      EXPECT_TRUE(search) << nodeId << " offers no search";
    }
  }
}

// Broken drop tables are refused when loading (a missing item, no bucket, no tier table, no
// tiers); rates and weights of zero or below load with a warning naming the key.
TEST(MapContentLoad, BrokenDropTablesAreLoadErrorsOrWarnings) {
  // Two assets joined by a comma, without brackets: the array is closed around them and the case's
  // own asset when the file is written.
  const std::string items =
      R"({"type": "ItemData", "id": "rock", "itemType": 2}, {"type": "RarityTierTableSO",
          "id": "tiers", "tiers": [{"tierLevel": 1, "rarityRates": [{"rarity": 0, "dropPercent": 1}]}]})";
  auto table = [](const std::string& body) {
    return R"({"type": "MapDropTableSO", "id": "t", )" + body + "}";
  };
  const std::string bucket = R"("typeBuckets": [{"itemType": 2, "typeWeight": 1}])";
  // A row sets either `error` or `warning`. A non-null `error` means the load must fail, and
  // `warning` is then not read; with `error` null, `warning` must be set, since it is passed to
  // find.
  struct Case {
    const char* name;
    std::string asset;
    const char* error;
    const char* warning;
  };
  // Cases with an error come from a missing or empty part, those with a warning from a weight. A
  // dropPercent of 0.004 is above zero as written, yet is reported as weight 0 or below.
  const std::vector<Case> cases = {
      {"a pool naming a missing item",
       table(R"("itemPool": ["rock", "ghost"], "rarityTierTable": "tiers", )" + bucket),
       "unknown asset id 'ghost'", nullptr},
      {"no bucket", table(R"("itemPool": ["rock"], "rarityTierTable": "tiers", "typeBuckets": [])"),
       "a drop table needs at least one bucket", nullptr},
      {"no item source", table(R"("rarityTierTable": "tiers", )" + bucket),
       "needs an item database or an item pool", nullptr},
      {"no tier table", table(R"("itemPool": ["rock"], )" + bucket), "needs a tier table", nullptr},
      {"a tier table without tiers", R"({"type": "RarityTierTableSO", "id": "empty", "tiers": []})",
       "needs at least one tier", nullptr},
      {"a bucket of weight 0",
       table(
           R"("itemPool": ["rock"], "rarityTierTable": "tiers", "typeBuckets": [{"itemType": 2, "typeWeight": 0}])"),
       nullptr, "typeBuckets[0].typeWeight: 0 or below"},
      {"a rate rounding to 0",
       R"({"type": "RarityTierTableSO", "id": "thin", "tiers": [{"rarityRates": [{"rarity": 1, "dropPercent": 0.004}]}]})",
       nullptr, "tiers[0].rarityRates[0].dropPercent: weight 0 or below"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TestDir dir("drop-table-load");
    ASSERT_TRUE(eng::File::WriteAllText(dir / "tables.json", "[" + items + ", " + c.asset + "]"));
    eng::AssetDatabase database;
    game::RegisterGameAssetTypes(database);
    // The capture has to exist before the load, or the warnings written during it would not be
    // there to search.
    eng::LogCapture log;
    std::string error;
    const bool loaded = database.LoadFolder(dir.Path(), &error);
    if (c.error) {
      EXPECT_FALSE(loaded);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    EXPECT_TRUE(loaded) << error;
    bool warned = false;
    for (const auto& text : log.Texts(eng::LogLevel::Warning))
      warned = warned || text.find(c.warning) != std::string::npos;
    EXPECT_TRUE(warned);
  }
}

}  // namespace
