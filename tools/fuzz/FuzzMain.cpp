// The libFuzzer driver of one target; SQUAD_FUZZ_TARGET names its corpus folder and entry.
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "tests/fuzz/FuzzTargets.h"

namespace {
fuzz::Entry entry = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::SetQuiet(true);
  for (const fuzz::Target& target : fuzz::Targets()) {
    if (std::strcmp(target.name, SQUAD_FUZZ_TARGET) == 0) entry = target.entry;
  }
  if (!entry) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return entry(data, size);
}
