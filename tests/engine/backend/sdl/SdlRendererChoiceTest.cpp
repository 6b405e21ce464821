// Which renderer draws the window: SDL's accelerated one on a GPU, SDL's software one where the
// accelerated renderer would be GL drawn by a software rasteriser.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlRendererChoice.h"
#include "engine/core/Log.h"

extern char** environ;

namespace {

using Choice = eng::SdlRendererChoice;
using First = Choice::First;

TEST(SdlRendererChoice, SoftwareFirstOnlyWithoutAGpuBehindTheWindow) {
  struct Row {
    Choice::Facts facts;
    First expected;
  };
  const Row rows[] = {
      // {software requested, screenless, x11, x11 direct rendering}
      {{false, false, true, true}, First::Accelerated},    // X server with a GPU
      {{false, false, true, false}, First::Software},      // X server without direct rendering
      {{false, false, false, false}, First::Accelerated},  // another window system: GL is asked
      {{false, true, false, false}, First::Software},      // offscreen
      {{true, false, true, true}, First::Software},        // asked for
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Choice::Choose(row.facts), row.expected)
        << row.facts.softwareRequested << row.facts.screenless << row.facts.x11
        << row.facts.x11DirectRendering;
  }
}

TEST(SdlRendererChoice, SoftwareRasterisersAreKnownByTheirGlNames) {
  for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer",
                           "Mesa DRI swrast", "LLVMPIPE"})
    EXPECT_TRUE(Choice::IsSoftwareRasterizer(name)) << name;
  for (const char* name : {"", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                           "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)",
                           "NVIDIA GeForce RTX 3060/PCIe/SSE2", "virgl (LLVM)"})
    EXPECT_FALSE(Choice::IsSoftwareRasterizer(name)) << name;
}

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::filesystem::path candidate =
        std::filesystem::path(folders.substr(start, end - start)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

// An X server of this test's own, without any GPU extension.
class OwnXServer {
 public:
  explicit OwnXServer(const std::string& xvfb) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    const std::string fd = std::to_string(pipeFds[1]);
    std::vector<std::string> args = {xvfb, "-displayfd", fd,          "-screen",
                                     "0",  "540x960x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const int rc = posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
      pid_ = 0;
      ::close(pipeFds[0]);
      return;
    }
    // The server writes its display number once it accepts clients.
    std::string number;
    char c = 0;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(pipeFds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~OwnXServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

TEST(SdlRendererChoice, AWindowOnAnXServerWithoutAGpuDrawsInSoftware) {
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "no Xvfb on PATH (scripts/deps installs xvfb)";
  OwnXServer server(xvfb);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  // The window is opened in a child: SDL's video driver is chosen once per process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("DISPLAY", server.Display().c_str(), 1);
    eng::Log::SetQuiet(true);
    eng::SdlBackendOptions options;  // the game's own window: no renderer asked for
    options.audio = false;
    int code = 2;
    {
      eng::SdlBackend backend(options);
      if (backend.IsOpen()) code = backend.IsSoftwareRenderer() ? 0 : 1;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: an accelerated renderer was kept, 2: no window";
}

}  // namespace
