// squad_soak: plays random expeditions of the whole game headless and checks the books after
// every step. Usage: squad_soak [--expeditions N] [--seed S] [--sample-every K] [--trace FILE]
// --trace writes one line per step; `cmp` of two traces of one seed finds the step where the runs
// part.
// Exit status: 0 when every check held, 1 on a failed check, 2 on bad arguments or set-up.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/soak/SoakRunner.h"

namespace {

bool ParseNumber(const char* text, uint64_t& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  out = std::strtoull(text, &end, 10);
  return end && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  soak::SoakOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    uint64_t value = 0;
    const bool hasValue = i + 1 < argc && ParseNumber(argv[i + 1], value);
    if (arg == "--expeditions" && hasValue && value > 0 && value <= 10'000'000) {
      options.expeditions = static_cast<int>(value);
    } else if (arg == "--seed" && hasValue) {
      options.seed = value;
    } else if (arg == "--sample-every" && hasValue && value > 0 && value <= 10'000'000) {
      options.sampleEvery = static_cast<int>(value);
    } else if (arg == "--trace" && i + 1 < argc) {
      options.traceFile = argv[i + 1];
    } else {
      std::fprintf(stderr,
                   "usage: squad_soak [--expeditions N] [--seed S] [--sample-every K] "
                   "[--trace FILE]\n");
      return 2;
    }
    ++i;
  }
  options.progress = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  soak::SoakRunner runner(options);
  const soak::SoakReport report = runner.Run();
  if (report.setupFailed) {
    std::fprintf(stderr, "squad_soak: %s\n", report.setupError.c_str());
    return 2;
  }
  std::printf(
      "soak: %d expeditions, %lld steps, %lld checks, %lld failed, %.1f s (%.2f expeditions/s)\n",
      report.expeditions, static_cast<long long>(report.steps),
      static_cast<long long>(report.checks), static_cast<long long>(report.faultCount),
      report.seconds, report.seconds > 0 ? report.expeditions / report.seconds : 0.0);
  for (const auto& [what, count] : report.tally)
    std::printf("  %-36s %lld\n", what.c_str(), static_cast<long long>(count));
  for (const auto& [line, count] : report.loggedErrors)
    std::printf("logged error x%lld: %s\n", static_cast<long long>(count), line.c_str());
  for (const std::string& fault : report.faults) std::printf("FAILED %s\n", fault.c_str());
  return report.faultCount == 0 ? 0 : 1;
}
