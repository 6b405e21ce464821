#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlPng.h"
#include "engine/draw/Sprite.h"
#include "squad/BuildPaths.h"
#include "support/TestDir.h"

namespace {

struct Pixel {
  int r, g, b, a;
};

class Picture {
 public:
  bool Load(const std::string& path, std::string* error) {
    return eng::SdlPng::Read(path, width, height, rgba, error);
  }
  // x from the left, y from the top, as in the file.
  Pixel At(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs the real program offscreen for three frames on its fixed test picture and checks known
// pixels of the screenshot: the background, a green world sprite, a red image and a white
// Chinese label.
void CheckTestPicture(const std::string& environment, const std::string& name) {
  const TestDir dir("squad-screenshot-" + name);
  const std::string shot = dir / "frame.png";
  // The system's offscreen video driver leaks a little at shutdown; leak checks are for our code.
  const std::string command =
      environment + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
      Quote(std::string(squad::buildpaths::kBinaryDir) + "/squad") +
      " --frames 3 --test-scene --screenshot " + Quote(shot) + " --data-dir " +
      Quote(dir / "data") + " 2>" + Quote(dir / "stderr.txt");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  Picture p;
  std::string error;
  ASSERT_TRUE(p.Load(shot, &error)) << error;
  ASSERT_EQ(p.width, 540);  // the default portrait window
  ASSERT_EQ(p.height, 960);
  // The file also reads as a sprite picture.
  auto sprite = eng::Sprite::Load(shot, &error);
  ASSERT_TRUE(sprite) << error;
  EXPECT_EQ(sprite->BoundsSize(), eng::Vector2(5.4f, 9.6f));

  // Canvas units are half a pixel here (540 / 1080). The image spans (100, 100)..(500, 400)
  // from the bottom left, so pixels x 50..250, rows 760..910 from the top.
  const Pixel red = p.At(150, 835);
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 60);
  EXPECT_LT(red.b, 60);
  const Pixel edge = p.At(252, 835);
  EXPECT_LT(edge.r, 60) << "the image ends at x = 250";

  // The world sprite: one unit (96 px at 5 units half height) around the centre.
  const Pixel green = p.At(270, 480);
  EXPECT_GT(green.g, 180);
  EXPECT_LT(green.r, 60);
  EXPECT_GT(p.At(270 + 45, 480 - 45).g, 180);
  EXPECT_LT(p.At(270 + 52, 480).g, 60);

  const Pixel background = p.At(400, 600);
  EXPECT_NEAR(background.r, 24, 2);
  EXPECT_NEAR(background.g, 26, 2);
  EXPECT_NEAR(background.b, 32, 2);

  // The label box spans rows 140..260 and is centred: count its white pixels and find their
  // horizontal extent.
  int white = 0, minX = p.width, maxX = -1, minY = p.height, maxY = -1;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const Pixel c = p.At(x, y);
      if (c.r > 200 && c.g > 200 && c.b > 200) {
        ++white;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    }
  }
  EXPECT_GT(white, 1500) << "the label's glyphs";
  EXPECT_GE(minY, 140);
  EXPECT_LE(maxY, 260);
  EXPECT_NEAR((minX + maxX) / 2.0, 270.0, 12.0);
  // Four full-width glyphs at 60 px: about 240 px wide.
  EXPECT_NEAR(maxX - minX, 236, 30);
}

TEST(SquadScreenshot, ThreeFramesOffscreenDrawTheImageAndTheChineseLabel) {
  {
    SCOPED_TRACE("default renderer (software without a screen)");
    ASSERT_NO_FATAL_FAILURE(CheckTestPicture("", "default"));
  }
  {
    SCOPED_TRACE("software fallback");
    ASSERT_NO_FATAL_FAILURE(CheckTestPicture("SDL_RENDER_DRIVER=software ", "software"));
  }
}

}  // namespace

namespace {

TEST(SquadOptions, BadOptionsExitWithTwoAndSayWhy) {
  const TestDir dir("squad-options");
  const std::string out = dir / "options.txt";
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"--frames", "--frames needs a number"},
      {"--frames 0", "positive whole number"},
      {"--frames 3x", "positive whole number"},
      {"--data-dir", "--data-dir needs a folder"},
      {"--screenshot", "--screenshot needs a file name"},
      {"--fullscreen", "unknown option '--fullscreen'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " +
                                Quote(std::string(squad::buildpaths::kBinaryDir) + "/squad") + " " +
                                c.args + " >/dev/null 2>" + Quote(out);
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::string text;
    std::FILE* f = std::fopen(out.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, f)) text += buffer;
    std::fclose(f);
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    EXPECT_NE(text.find("usage: squad"), std::string::npos);
  }
}

}  // namespace
