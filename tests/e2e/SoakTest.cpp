#include <gtest/gtest.h>

#include <string>

#include "tools/soak/SoakRunner.h"

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// A short soak: a few random expeditions of the whole game, played by the finger, every step's
// books checked (items, wallet, the save read back).
TEST(Soak, AFewRandomExpeditionsKeepTheBooks) {
  soak::SoakOptions options;
  options.expeditions = 4;
  options.seed = 21;
  soak::SoakRunner runner(options);
  const soak::SoakReport report = runner.Run();
  ASSERT_FALSE(report.setupFailed) << report.setupError;
  EXPECT_EQ(report.expeditions, 4);
  EXPECT_GT(report.checks, report.expeditions);
  EXPECT_EQ(report.faultCount, 0) << Lines(report.faults);
}

}  // namespace
