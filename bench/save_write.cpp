// A realistic full save (8 characters with equipment, a full bag, six full warehouse pages)
// written the game's way, against a direct baseline of the same steps on the same bytes:
// encrypt, sign, write, flush to disk, rename, flush the folder. Both run in the same iterations
// so the ratio compares like with like on this disk. The save must read back as the record.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/core/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/Crypto.h"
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

// The same steps done directly: the payload is already text, the envelope is joined by hand and
// the file goes out through plain system calls.
bool DirectWrite(const std::string& path, const std::string& payload, const std::string& hash) {
  const SaveCryptoSecrets secrets = SaveCryptoSecrets::FromBuildSettings();
  const eng::Bytes iv = eng::Crypto::RandomBytes(SaveCryptoHelper::kIvSize);
  std::string error;
  const eng::Bytes cipher = eng::Crypto::Aes256CbcEncrypt(
      SaveCryptoHelper::DeriveKey(secrets.encryptionSecret), iv, payload, &error);
  const std::string ivText = eng::Base64::Encode(iv);
  const std::string cipherText = eng::Base64::Encode(cipher);
  const std::string signed_ = "1\n" + hash + "\n" + ivText + "\n" + cipherText;
  const std::string mac = eng::Base64::Encode(
      eng::Crypto::HmacSha256(SaveCryptoHelper::DeriveKey(secrets.hmacSecret), signed_));
  const std::string text = "\xEF\xBB\xBF{\"version\":1,\"accountBindingHash\":\"" + hash +
                           "\",\"ivBase64\":\"" + ivText + "\",\"cipherTextBase64\":\"" +
                           cipherText + "\",\"hmacBase64\":\"" + mac + "\"}";
  return benchsupport::DurableWrite(path, text);
}

void BM_FullSaveAgainstDirectWrite(benchmark::State& state) {
  eng::Log::SetQuiet(true);
  const TestDir folder("bench-save-write");
  const std::string savePath = folder / "save.dat";
  const std::string directPath = folder / "direct.dat";
  const GameSaveData data = RealisticSave();
  const std::string payload = data.ToJsonText();
  std::vector<double> save, direct;
  std::string error;
  bool ok = true;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ok = DirectWrite(directPath, payload, data.account.bindingHash) && ok;
    const auto t1 = std::chrono::steady_clock::now();
    ok = SaveFileIO::TryWrite(savePath, data, error) && ok;
    const auto t2 = std::chrono::steady_clock::now();
    const double saveSeconds = std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(saveSeconds);
    save.push_back(saveSeconds * 1000.0);
    direct.push_back(std::chrono::duration<double>(t1 - t0).count() * 1000.0);
  }
  GameSaveData back;
  const bool readBack =
      SaveFileIO::TryRead(savePath, data.account.bindingHash, back, error) == SaveReadStatus::Ok &&
      back == data;
  const auto saveBytes = fs::file_size(savePath);
  const auto directBytes = fs::file_size(directPath);
  state.counters["payload_KB"] = double(payload.size()) / 1024.0;
  state.counters["median_ms"] = benchsupport::Median(save);
  state.counters["direct_median_ms"] = benchsupport::Median(direct);
  state.counters["ratio"] = benchsupport::Median(direct) > 0
                                ? benchsupport::Median(save) / benchsupport::Median(direct)
                                : 0;
  if (!ok) {
    state.SkipWithError(("a write failed: " + error).c_str());
  } else if (!readBack) {
    state.SkipWithError("the save did not read back as the record");
  } else if (saveBytes != directBytes) {
    state.SkipWithError("the direct write made a file of another size");
  }
}
BENCHMARK(BM_FullSaveAgainstDirectWrite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// Serialising the record alone (the step the tree used to dominate).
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
