/*
 * Stored inputs are replayed through the fuzz entries as ordinary tests, one parameterised test
 * per registered target. A target's files share one init and shutdown, so state an entry keeps can
 * carry from one file to the next, in whatever order the directory yields them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"
#include "squad/BuildPaths.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {
namespace {

// Binary mode keeps line-ending bytes unchanged. A file that cannot be opened gives an empty
// vector.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every corpus file goes through its target's entry once, as the fuzzer would feed it: a crash
// or sanitizer report here is an input that broke a reader again.
class FuzzCorpusReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzCorpusReplay, EveryCorpusInputIsReadWithoutFault) {
  const Target target = GetParam();
  const std::filesystem::path folder =
      std::filesystem::path(squad::buildpaths::kSourceDataDir).parent_path() / "tests/fuzz/corpus" /
      target.name;
  // A failed assertion returns here, before logging is silenced or init has run, so nothing needs
  // undoing.
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << " holds no corpus";
  eng::Log::SetQuiet(true);
  if (target.init) target.init();
  int replayed = 0;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    if (!file.is_regular_file()) continue;
    SCOPED_TRACE(file.path().string());
    const std::vector<std::uint8_t> bytes = ReadBytes(file.path());
    EXPECT_EQ(target.entry(bytes.data(), bytes.size()), 0);
    ++replayed;
  }
  // Shutdown runs before the scratch folder is removed, as a target may still be using files in
  // it.
  if (target.shutdown) target.shutdown();
  eng::Log::SetQuiet(false);
  RemoveScratchFolder();
  EXPECT_GT(replayed, 0) << folder << " is empty";
}

// The target's name becomes the test suffix, so names must be unique and valid in a test name.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpusReplay,
                         testing::ValuesIn(Targets().begin(), Targets().end()),
                         [](const testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace fuzz
