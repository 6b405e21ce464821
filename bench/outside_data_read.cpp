// Readers of outside data on inputs of about 1 MB, the size below which no input may take a
// second: JSON of many short keys (once quadratic), of many small records, nested deep, and a
// sealed save of a bag with thousands of items read the way a load reads it (envelope,
// signature, decryption, record).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/io/Json.h"
#include "game/SaveSystem/GameSaveData.h"
#include "game/SaveSystem/SaveAccountData.h"
#include "game/SaveSystem/SaveFileIO.h"
#include "tests/support/TestDir.h"

namespace {

std::string ManyKeys(int count) {
  std::string text = "{";
  for (int i = 0; i < count; ++i) text += "\"k" + std::to_string(i) + "\":\"v\",";
  text.back() = '}';
  return text;
}

std::string ManyRecords(int count) {
  std::string text = "{\"items\":[";
  for (int i = 0; i < count; ++i)
    text += "{\"itemId\":\"consumable_bandage\",\"count\":" + std::to_string(i) +
            ",\"rotated\":false,\"x\":1,\"y\":2},";
  text.back() = ']';
  return text + "}";
}

void Parse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    eng::Json json;
    benchmark::DoNotOptimize(eng::JsonParse(text, json));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["bytes"] = double(text.size());
}

void BM_ParseObjectOfManyKeys(benchmark::State& state) {
  Parse(state, ManyKeys(int(state.range(0))));
}
BENCHMARK(BM_ParseObjectOfManyKeys)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(90000)
    ->Unit(benchmark::kMillisecond);

void BM_ParseManyRecords(benchmark::State& state) {
  Parse(state, ManyRecords(int(state.range(0))));
}
BENCHMARK(BM_ParseManyRecords)->Arg(14000)->Unit(benchmark::kMillisecond);

// Arrays nested n deep (the parser and the tree's destruction do not recurse).
void BM_ParseDeepNesting(benchmark::State& state) {
  const size_t depth = size_t(state.range(0));
  Parse(state, std::string(depth, '[') + std::string(depth, ']'));
}
BENCHMARK(BM_ParseDeepNesting)->Arg(450000)->Unit(benchmark::kMillisecond);

void BM_ReadSealedSaveOfManyItems(benchmark::State& state) {
  game::GameSaveData data;
  data.account = game::SaveAccountData::ForAccount("store", "bench");
  data.inventory.bag.width = 100;
  data.inventory.bag.height = 100;
  for (int i = 0; i < state.range(0); ++i)
    data.inventory.bag.items.push_back(
        {"consumable_bandage", 1 + i % 20, i % 3 == 0, i % 100, i / 100, {}, {}});
  const TestDir folder("bench-outside-data");
  const std::string path = folder / "save.json";
  std::string error;
  if (!game::SaveFileIO::TryWrite(path, data, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    game::GameSaveData read;
    const auto status = game::SaveFileIO::TryRead(path, data.account.bindingHash, read, error);
    if (status != game::SaveReadStatus::Ok) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(read);
  }
  state.counters["bytes"] = double(std::filesystem::file_size(path));
}
BENCHMARK(BM_ReadSealedSaveOfManyItems)->Arg(9000)->Unit(benchmark::kMillisecond);

}  // namespace
