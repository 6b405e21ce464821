// The libFuzzer driver of one target; SQUAD_FUZZ_TARGET names its corpus folder and entry.
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "tests/fuzz/FuzzTargets.h"

namespace {
const fuzz::Target* chosen = nullptr;
fuzz::Entry entry = nullptr;

void Shutdown() {
  if (chosen && chosen->shutdown) chosen->shutdown();
}
}  // namespace

// A target's live game is built once here, so every input runs against the same start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::SetQuiet(true);
  for (const fuzz::Target& target : fuzz::Targets()) {
    if (std::strcmp(target.name, SQUAD_FUZZ_TARGET) == 0) chosen = &target;
  }
  if (!chosen) std::abort();
  entry = chosen->entry;
  if (chosen->init) chosen->init();
  std::atexit(&Shutdown);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return entry(data, size);
}
