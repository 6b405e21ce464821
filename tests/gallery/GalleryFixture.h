#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/AssetDatabase.h"
#include "engine/render/IconCache.h"
#include "game/Scene/GameRoot.h"
#include "game/Scene/GameScreens.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIKitHost.h"
#include "game/UI/UITheme.h"

namespace eng {
class GameObject;
class SdlBackend;
}  // namespace eng

// A screen's picture: the game's main scene on the SDL backend (offscreen video driver, software
// renderer) at 1080 x 1920, so one pixel is one reference unit. A test builds its screen under
// Layer("Base") (or opens its panel as the game would) with Kit(), then Capture("name") draws
// it at every shape of kShapes, writes <build folder>/gallery/name_WxH.png for each and returns
// the 1080 x 1920 picture for pixel checks. Fingers and pixel checks use 1080 x 1920. Every
// picture fails the test where a label it shows lacks contrast with its fill (TextContrast).
//
// One test file per screen area in tests/gallery/ (ItemScreens.cpp, Maps.cpp...), each deriving
// its fixtures from GalleryFixture. Tests skip when no offscreen window can be opened.
class GalleryPicture {
 public:
  bool Load(const std::string& path, std::string* error);
  // x from the left, y from the top, as in the file.
  eng::Color At(int x, int y) const;
  // How many pixels of the rectangle (left, top, width, height) are within `tolerance` (0..1 per
  // channel) of the colour.
  int CountNear(int left, int top, int width, int height, eng::Color color,
                float tolerance = 0.06f) const;
  static bool Near(eng::Color a, eng::Color b, float tolerance = 0.06f);

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

class GalleryFixture : public ::testing::Test {
 public:
  struct Shape {
    int width;
    int height;
  };
  // Portrait phones of 16:9 and 19.5:9, and a 3:4 tablet; the first is the reference.
  static constexpr Shape kShapes[] = {{1080, 1920}, {1080, 2340}, {1536, 2048}};
  static std::string FileName(const std::string& name, Shape shape);

 protected:
  // What the scene holds: the game's services only (each test builds its screen), or the whole
  // game as squad starts it (every screen, at the sign-in page).
  enum class SceneKind { Services, WholeGame };
  // manualClock: time moves only by Engine::Step (scripts that play the game step by step).
  explicit GalleryFixture(SceneKind kind = SceneKind::Services, bool manualClock = false);
  ~GalleryFixture() override;
  void SetUp() override;

  eng::Engine& GetEngine() { return *engine_; }
  eng::Scene& GetScene() { return engine_->GetScene(); }
  eng::SdlBackend& Backend() { return *backend_; }
  // The kit, theme and icon cache the composition root built (over the colour emoji font).
  game::UIKit& Kit() { return host_->Kit(); }
  const game::UITheme& Theme() { return host_->Theme(); }
  eng::IconCache& Icons() { return host_->Icons(); }
  const eng::AssetDatabase& Assets() const { return assets_; }
  // The composition root of the services scene (SceneKind::Services).
  const game::GameRoot& Root() const { return root_; }
  // A layer root of the main canvas: "Base", "Popup" or "Overlay".
  eng::GameObject& Layer(const std::string& name = "Base");

  // A finger on the screen at (x, y) from the top-left, kept down until Release: pressed
  // states show in the next capture. Move drags the finger while it is down.
  void Press(float x, float yFromTop);
  void Move(float x, float yFromTop);
  void Release(float x, float yFromTop);
  // A finger's tap on the first visible button of that name (fails the test when none shows).
  void TapButton(const std::string& name);
  // Text typed on the keyboard (into the focused field).
  void Type(const std::string& text);

  // Runs frames until layout settles, writes the picture at every shape and loads the reference
  // one back (fails the test when one could not be written).
  GalleryPicture Capture(const std::string& name);
  static std::string GalleryFolder();

  eng::LogCapture log_;
  game::GameScreens::Built screens_;  // the whole game's screens (SceneKind::WholeGame)

 private:
  void Pointer(eng::BackendEventType type, float x, float yFromTop);
  // Draws the scene at the shape, writes its picture, checks the contrast of every label it shows
  // and returns it.
  GalleryPicture CaptureAt(const std::string& name, Shape shape);

  eng::AssetDatabase assets_;  // the authored data/ the scene's services read; outlives the scene
  eng::SdlBackend* backend_ = nullptr;
  std::unique_ptr<eng::Engine> engine_;
  game::UIKitHost* host_ = nullptr;
  game::GameRoot root_;
};
