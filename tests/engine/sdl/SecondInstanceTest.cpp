#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/io/DataFolderLock.h"
#include "squad/BuildPaths.h"

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs the game for one frame on a data folder; its exit status, its error output in `err`.
int RunGame(const std::string& folder, std::string& err) {
  const std::string errFile = folder + ".stderr";
  const std::string command =
      "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
      Quote(std::string(squad::buildpaths::kBinaryDir) + "/squad") +
      " --frames 1 --test-scene --data-dir " + Quote(folder) + " >/dev/null 2>" + Quote(errFile);
  const int status = std::system(command.c_str());
  std::ifstream in(errFile);
  err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// While a game holds a data folder, a second one on it says so and exits; once the folder is
// free, the same start runs.
TEST(SecondInstance, IsRefusedWhileTheDataFolderIsInUse) {
  std::string pattern = (std::filesystem::temp_directory_path() / "second-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string folder = pattern + "/data";

  std::string err;
  {
    eng::DataFolderLock running;
    ASSERT_EQ(running.Acquire(folder), eng::DataFolderLock::Result::Acquired);
    EXPECT_EQ(RunGame(folder, err), 1);
    EXPECT_NE(err.find("another game is already running on the data folder " + folder),
              std::string::npos)
        << err;
  }
  const int status = RunGame(folder, err);
  if (err.find("cannot open the window") != std::string::npos)
    GTEST_SKIP() << "no offscreen SDL window";
  EXPECT_EQ(status, 0) << err;
  std::filesystem::remove_all(pattern);
}

}  // namespace
