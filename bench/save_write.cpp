// A realistic full save (8 characters with equipment, a full bag, six full warehouse pages)
// written the game's way, against the least a durable sealed write of its payload takes in plain
// C: AES-256-CBC and HMAC-SHA256 through OpenSSL, one temporary written, flushed, renamed, the
// folder flushed. Both run in the same iterations so the ratio compares like with like on this
// disk; both files must read back as the record.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/core/Log.h"
#include "game/SaveSystem/GameSaveData.h"
#include "game/SaveSystem/SaveCryptoHelper.h"
#include "game/SaveSystem/SaveFileIO.h"
#include "tests/support/TestDir.h"

namespace {

namespace fs = std::filesystem;
using namespace game;

std::vector<AffixSaveData> Affixes(int seed, int count) {
  std::vector<AffixSaveData> out;
  for (int i = 0; i < count; ++i)
    out.push_back({"affix_" + std::to_string((seed + i) % 40), (seed + i) % 9, i % 2,
                   0.05f * float(seed % 17 + i) + 1.5f, 1 + (seed + i) % 4});
  return out;
}

// A page `width` x `height` filled with 1 x 1 items; equipment carries affixes.
InventoryPageSaveData Page(int width, int height, const std::string& prefix, bool equipment) {
  InventoryPageSaveData page{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int n = y * width + x;
      InventoryItemSaveData item{
          prefix + std::to_string(n % 60), equipment ? 1 : 1 + n % 20, n % 5 == 0, x, y, {}, {}};
      if (equipment) {
        item.affixes = Affixes(n, 3);
        item.traitAffixes = {
            {"trait_affix_" + std::to_string(n % 7), "trait_" + std::to_string(n % 5)}};
      }
      page.items.push_back(std::move(item));
    }
  return page;
}

GameSaveData RealisticSave() {
  GameSaveData data;
  data.saveTimeUtc = GameSaveData::FormatSaveTime(std::chrono::system_clock::now());
  data.account = SaveAccountData::ForAccount("store", "player-000042");
  for (int type = 0; type < 6; ++type) data.resources.push_back({type, 1000 + 37 * type});
  for (int c = 0; c < 8; ++c) {
    CharacterSaveData hero;
    hero.characterId = "player_p_00" + std::to_string(c + 1);
    hero.characterName = "队员" + std::to_string(c + 1);
    hero.level = 10 + c;
    hero.currentHealth = 123.4f + float(c);
    hero.currentMana = 56.7f;
    hero.teamSkills = {{1, 0.1f * float(c)}, {2, 3.5f}, {4, -0.75f}};
    for (int e = 0; e < 6; ++e)
      hero.equipments.push_back(
          {"equip_" + std::to_string(c * 6 + e),
           1,
           Affixes(c * 6 + e, 4),
           {{"trait_affix_" + std::to_string(e), "trait_" + std::to_string(c)}}});
    data.characters.push_back(std::move(hero));
  }
  data.activeParty = {4, {"player_p_001", "player_p_002", "player_p_003", "player_p_004"}};
  data.inventory.bag = Page(10, 16, "equip_", true);
  data.inventory.consumablePages = {Page(10, 12, "potion_", false)};
  data.inventory.equipmentPages = {Page(10, 12, "equip_", true)};
  data.inventory.materialPages = {Page(10, 12, "material_", false)};
  data.inventory.buildingMaterialPages = {Page(10, 12, "brick_", false)};
  data.inventory.questItemPages = {Page(10, 12, "quest_", false)};
  data.inventory.miscellaneousPages = {Page(10, 12, "misc_", false)};
  for (int b = 0; b < 8; ++b) data.buildings.push_back({"building_" + std::to_string(b), 3, true});
  data.progress = {250000, 3, true};
  data.collectedBuildingMaterials = {{"brick_gold", 2}, {"brick_silver", 1}};
  return data;
}

// The baseline's keys, derived once the plain way (SHA-256 of the build's phrases).
struct PlainKeys {
  unsigned char enc[32];
  unsigned char mac[32];
};

PlainKeys DerivePlainKeys() {
  const SaveCryptoSecrets secrets = SaveCryptoSecrets::FromBuildSettings();
  PlainKeys keys{};
  EVP_Digest(secrets.encryptionSecret.data(), secrets.encryptionSecret.size(), keys.enc, nullptr,
             EVP_sha256(), nullptr);
  EVP_Digest(secrets.hmacSecret.data(), secrets.hmacSecret.size(), keys.mac, nullptr, EVP_sha256(),
             nullptr);
  return keys;
}

bool PlainWrite(const std::string& path, const std::string& folder, const std::string& payload,
                const std::string& hash, const PlainKeys& keys) {
  unsigned char iv[16];
  return RAND_bytes(iv, sizeof(iv)) == 1 &&
         benchsupport::MinimalSealedWrite(path.c_str(), folder.c_str(), payload, hash, keys.enc,
                                          keys.mac, iv);
}

bool ReadsBackAs(const std::string& path, const GameSaveData& data) {
  GameSaveData back;
  std::string error;
  return SaveFileIO::TryRead(path, data.account.bindingHash, back, error) == SaveReadStatus::Ok &&
         back == data;
}

// Timed: the full save (record to text, sealed, written durably). Its baseline, in the same
// iterations, is the least a sealed write of the same payload takes in plain C; the two take
// turns going first, since the first flush of a burst can wait for the journal.
void BM_FullSaveAgainstMinimalWrite(benchmark::State& state) {
  eng::Log::SetQuiet(true);
  const TestDir folder("bench-save-write");
  const std::string savePath = folder / "save.dat";
  const std::string plainPath = folder / "plain.dat";
  const GameSaveData data = RealisticSave();
  const std::string payload = data.ToJsonText();
  const PlainKeys keys = DerivePlainKeys();
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  std::vector<double> save, plain;
  std::string error;
  bool ok = true;
  bool saveFirst = true;
  for (auto _ : state) {
    double saveMs = 0, plainMs = 0;
    for (int step = 0; step < 2; ++step) {
      const auto t0 = Clock::now();
      if ((step == 0) == saveFirst) {
        ok = SaveFileIO::TryWrite(savePath, data, error) && ok;
        saveMs = ms(t0, Clock::now());
      } else {
        ok = PlainWrite(plainPath, folder.Path(), payload, data.account.bindingHash, keys) && ok;
        plainMs = ms(t0, Clock::now());
      }
    }
    saveFirst = !saveFirst;
    state.SetIterationTime(saveMs / 1000);
    save.push_back(saveMs);
    plain.push_back(plainMs);
  }
  state.counters["payload_KB"] = double(payload.size()) / 1024.0;
  state.counters["median_ms"] = benchsupport::Median(save);
  state.counters["minimal_median_ms"] = benchsupport::Median(plain);
  state.counters["ratio"] = benchsupport::Median(plain) > 0
                                ? benchsupport::Median(save) / benchsupport::Median(plain)
                                : 0;
  if (!ok) {
    state.SkipWithError(("a write failed: " + error).c_str());
  } else if (!ReadsBackAs(savePath, data)) {
    state.SkipWithError("the save did not read back as the record");
  } else if (!ReadsBackAs(plainPath, data) || fs::file_size(savePath) != fs::file_size(plainPath)) {
    state.SkipWithError("the minimal write did not make the same save");
  }
}
BENCHMARK(BM_FullSaveAgainstMinimalWrite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// Each side alone, for instruction counts (bench/instructions).
void BM_FullSave(benchmark::State& state) {
  eng::Log::SetQuiet(true);
  const TestDir folder("bench-save-write");
  const std::string path = folder / "save.dat";
  const GameSaveData data = RealisticSave();
  std::string error;
  bool ok = true;
  for (auto _ : state) ok = SaveFileIO::TryWrite(path, data, error) && ok;
  if (!ok || !ReadsBackAs(path, data)) state.SkipWithError("the save failed");
}
BENCHMARK(BM_FullSave)->Unit(benchmark::kMillisecond);

void BM_MinimalSealedWrite(benchmark::State& state) {
  const TestDir folder("bench-save-write");
  const std::string path = folder / "plain.dat";
  const GameSaveData data = RealisticSave();
  const std::string payload = data.ToJsonText();
  const PlainKeys keys = DerivePlainKeys();
  bool ok = true;
  for (auto _ : state)
    ok = PlainWrite(path, folder.Path(), payload, data.account.bindingHash, keys) && ok;
  if (!ok || !ReadsBackAs(path, data)) state.SkipWithError("the minimal write failed");
}
BENCHMARK(BM_MinimalSealedWrite)->Unit(benchmark::kMillisecond);

// The sealing step alone: the payload encrypted, signed and laid out as the file's text.
void BM_SealFullSave(benchmark::State& state) {
  const GameSaveData data = RealisticSave();
  const std::string payload = data.ToJsonText();
  for (auto _ : state) {
    const std::string text = SaveCryptoHelper::EncryptToText(payload, data.account.bindingHash);
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["payload_KB"] = double(payload.size()) / 1024.0;
}
BENCHMARK(BM_SealFullSave)->Unit(benchmark::kMicrosecond);

// Serialising the record alone.
void BM_FullSaveToText(benchmark::State& state) {
  const GameSaveData data = RealisticSave();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = data.ToJsonText();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["payload_KB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_FullSaveToText)->Unit(benchmark::kMicrosecond);

}  // namespace
