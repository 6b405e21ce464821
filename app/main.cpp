// squad: opens the window, builds the scene and runs frames until the window closes.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/DataFolderLock.h"
#include "engine/io/Paths.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"

namespace {

// Printed to stdout for --help, and to stderr after the error text when Parse rejects the command
// line.
constexpr const char* kUsage =
    "usage: squad [--data-dir DIR] [--frames N] [--screenshot FILE] [--report-first-frame]\n"
    "  --data-dir DIR     folder for saves and settings (default: SQUAD_DATA_DIR, else the\n"
    "                     per-user preference folder)\n"
    "  --frames N         quit after N frames\n"
    "  --screenshot FILE  write the last frame as a PNG file\n"
    "  --report-first-frame\n"
    "                     print when the first frame was drawn: milliseconds since main and\n"
    "                     the system's monotonic clock in nanoseconds (for start-up timing)\n";

// The defaults mean "not given": an empty string leaves a path option unused and frames 0 means no
// frame limit. Parse refuses empty values and counts below 1, so a given option can't be mistaken
// for a missing one.
struct Options {
  std::string dataDir;
  long frames = 0;
  std::string screenshot;
  bool testScene = false;
  bool reportFirstFrame = false;
  bool help = false;
};

// Returns an error text, empty when the arguments are fine.
std::string Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument as the option's value and advances i, so the loop doesn't read it
    // again as an option. A missing or empty value gives false and leaves i alone.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) return false;
      out = argv[++i];
      return true;
    };
    if (arg == "--data-dir") {
      if (!value(options.dataDir)) return "--data-dir needs a folder";
    } else if (arg == "--screenshot") {
      if (!value(options.screenshot)) return "--screenshot needs a file name";
    } else if (arg == "--frames") {
      std::string text;
      if (!value(text)) return "--frames needs a number";
      long n = 0;
      // from_chars stops at the first character that doesn't fit, so "10x" parses as 10 and only
      // the end check rejects it. A number too large for long is caught by ec, and "0" or "-3" by
      // n < 1.
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
      if (ec != std::errc() || end != text.data() + text.size() || n < 1)
        return "--frames needs a positive whole number, not '" + text + "'";
      options.frames = n;
    } else if (arg == "--report-first-frame") {
      options.reportFirstFrame = true;
    } else if (arg == "--test-scene") {
      options.testScene = true;  // a fixed picture for the drawing test
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on after --help, so a bad option later on the line still ends in an error.
      options.help = true;
    } else {
      return "unknown option '" + std::string(arg) + "'";
    }
  }
  return {};
}

// CLOCK_MONOTONIC is shared by every process, so a launcher can subtract its own reading.
long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Widened before multiplying: 12 s and 5 ns give 12000000005, which 32 bits can't hold.
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

// Exit codes: 2 for a bad command line; 1 for a folder held by another game, a window that won't
// open, data that won't load or a failed screenshot; otherwise 0.
int main(int argc, char** argv) {
  // Taken before anything else, so the first-frame time includes option parsing, the window and
  // asset loading.
  const auto started = std::chrono::steady_clock::now();
  Options options;
  if (const std::string error = Parse(argc, argv, options); !error.empty()) {
    std::fprintf(stderr, "squad: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  // Persistent data: --data-dir, then SQUAD_DATA_DIR, then the platform's preference folder.
  if (!options.dataDir.empty()) {
    eng::Paths::SetPersistentDataPath(options.dataDir);
  } else if (!eng::Paths::InitFromEnvironment()) {
    const std::string pref = eng::SdlBackend::PreferencePath();
    if (!pref.empty()) eng::Paths::SetPersistentDataPath(pref);
  }

  // One game per data folder: a second one would write over the first one's saves.
  eng::DataFolderLock folderLock;
  {
    std::string error;
    // The persistent path must be settled by now, since it decides which folder is locked. The
    // lock object belongs to main's scope and so outlasts the engine.
    switch (folderLock.Acquire(eng::Paths::PersistentDataPath(), &error)) {
      case eng::DataFolderLock::Result::Acquired:
        break;
      case eng::DataFolderLock::Result::HeldByAnother:
        std::fprintf(stderr, "squad: another game is already running on the data folder %s\n",
                     eng::Paths::PersistentDataPath().c_str());
        return 1;
      case eng::DataFolderLock::Result::Failed:
        // Not fatal: the game runs on without the lock.
        eng::Log::Warning("squad: the data folder cannot be locked: " + error);
        break;
    }
  }

  eng::SdlBackendOptions backendOptions;
  // A fixed frame count runs as fast as it can (tests, captures).
  if (options.frames > 0) backendOptions.maxFramesPerSecond = 0;
  auto backend = std::make_unique<eng::SdlBackend>(backendOptions);
  // The engine takes ownership of the backend below, so this plain pointer is valid only until the
  // engine's block ends.
  eng::SdlBackend* sdl = backend.get();
  if (!sdl->IsOpen()) {
    std::fprintf(stderr, "squad: cannot open the window (see the log above)\n");
    return 1;
  }

  // The authored data outlives the engine: services hold its assets weakly.
  eng::AssetDatabase assets;
  // The test scene is built without assets, so it runs even where the game data can't be loaded.
  if (!options.testScene) {
    game::RegisterGameAssetTypes(assets);
    std::string error;
    if (!assets.LoadFolder(eng::Paths::DataPath(), &error)) {
      std::fprintf(stderr, "squad: the game data in %s does not load: %s\n",
                   eng::Paths::DataPath().c_str(), error.c_str());
      return 1;
    }
  }

  int result = 0;
  {
    eng::Engine engine(std::move(backend));
    if (options.testScene)
      game::GameScene::BuildTestScene(engine.GetScene());
    else
      game::GameScene::BuildGame(engine.GetScene(), assets, engine.GetBackend().IconGlyphs());

    long frame = 0;
    bool captured = false;
    while (!engine.QuitRequested()) {
      // Frames count from 0: with --frames 3, the frame numbered 2 is the last. Without a limit
      // this stays false.
      const bool last = options.frames > 0 && frame + 1 >= options.frames;
      if (last && !options.screenshot.empty()) {
        // Requested before RunFrame so that this frame is the one written.
        sdl->RequestScreenshot(options.screenshot);
        captured = true;
      }
      engine.RunFrame();
      if (frame == 0 && options.reportFirstFrame) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        std::printf("squad: first frame drawn %.2f ms after main, monotonic %lld ns\n", ms,
                    MonotonicNanoseconds());
        // Stdout is usually buffered when piped, so without the flush a launcher might not see the
        // line until exit.
        std::fflush(stdout);
      }
      ++frame;
      if (last) break;
    }
    // Also the normal path for --screenshot without --frames, where no frame is ever marked as
    // last.
    if (!options.screenshot.empty() && !captured) {
      // Closed before the frame count: draw the final state once more for the picture.
      sdl->RequestScreenshot(options.screenshot);
      sdl->Present();
    }
    // Read inside the block, while the engine still owns the backend.
    if (!options.screenshot.empty() && !sdl->LastScreenshotOk()) result = 1;
    // Reaching the frame count breaks out of the loop without a quit request, so the engine is
    // told to quit here; a closed window has already made one.
    if (!engine.QuitRequested()) engine.Quit();
  }
  return result;
}
