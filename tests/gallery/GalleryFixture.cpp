/*
 * Runs the engine in an offscreen SDL window and turns its frames into PNG files and pixel counts
 * for tests. The constructor brings up the backend, the assets and the scene in that order; SetUp
 * then skips the test if no window opened. The input helpers queue a backend event and run a
 * frame, so the scene has had a chance to take it before they return. Capture hands each shape to
 * CaptureAt, which resizes, draws, reads the file back and checks the labels. Callers measure y
 * from the top, while the engine's y runs up from the bottom.
 */
#include "gallery/GalleryFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlPng.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "gallery/TextContrast.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/UI/UIKitHost.h"
#include "squad/BuildPaths.h"

bool GalleryPicture::Load(const std::string& path, std::string* error) {
  return eng::SdlPng::Read(path, width, height, rgba, error);
}

eng::Color GalleryPicture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return eng::Color::Clear();
  // Rows are stored from the top, four bytes to a pixel. In a picture 1080 wide, pixel (2, 1)
  // starts at byte (1080 + 2) * 4 = 4328.
  const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
  return eng::Color::FromBytes(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

// Each channel has to pass on its own and alpha is ignored. The default tolerance of 0.06 is about
// 15 steps on a 0..255 scale.
bool GalleryPicture::Near(eng::Color a, eng::Color b, float tolerance) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
         std::fabs(a.b - b.b) <= tolerance;
}

int GalleryPicture::CountNear(int left, int top, int w, int h, eng::Color color,
                              float tolerance) const {
  int count = 0;
  for (int y = top; y < top + h; ++y)
    for (int x = left; x < left + w; ++x)
      if (Near(At(x, y), color, tolerance)) ++count;
  return count;
}

GalleryFixture::GalleryFixture(SceneKind kind, bool manualClock) {
  // SDL reads these when it starts, so they must be set before the backend is made. The 1 replaces
  // a value already in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  eng::SdlBackendOptions options = eng::SdlBackendOptions::Offscreen(1080, 1920);
  options.manualClock = manualClock;
  auto backend = std::make_unique<eng::SdlBackend>(options);
  // The engine takes ownership of the backend on the next line. This plain pointer is good only as
  // long as engine_ lives.
  backend_ = backend.get();
  engine_ = std::make_unique<eng::Engine>(std::move(backend));
  game::RegisterGameAssetTypes(assets_);
  std::string error;
  // ADD_FAILURE records the failure without leaving the constructor, so the scene is still built.
  if (!assets_.LoadFolder(eng::Paths::DataPath(), &error)) ADD_FAILURE() << error;
  if (kind == SceneKind::WholeGame) {
    screens_ = game::GameScene::BuildGame(engine_->GetScene(), assets_, backend_->IconGlyphs());
  } else {
    root_ = game::GameScene::BuildMain(engine_->GetScene(), assets_, backend_->IconGlyphs());
  }
  host_ = engine_->GetScene().FindFirst<game::UIKitHost>(true);
  if (!host_) ADD_FAILURE() << "the composition root built no UI kit";
  // One frame, so that every panel has run its start step (hidden until opened) before a test
  // presses anything.
  engine_->RunFrame();
}

GalleryFixture::~GalleryFixture() {
  // The scene goes first: its images hold sprites of the kit and the icon cache.
  engine_.reset();
}

void GalleryFixture::SetUp() {
  // The skip returns from this function only. A derived SetUp that needs the scene has to ask
  // IsSkipped() before it goes on.
  if (!backend_->IsOpen()) GTEST_SKIP() << "no offscreen SDL window";
  ASSERT_EQ(backend_->ScreenWidth(), 1080);
  ASSERT_EQ(backend_->ScreenHeight(), 1920);
}

eng::GameObject& GalleryFixture::Layer(const std::string& name) {
  for (eng::Transform* root : GetScene().Roots()) {
    if (root->Name() != game::GameScene::kCanvasName) continue;
    if (eng::GameObject* layer = root->GetGameObject().FindChild(name)) return *layer;
  }
  throw std::runtime_error("the main canvas has no layer " + name);
}

std::string GalleryFixture::GalleryFolder() {
  return std::string(squad::buildpaths::kBinaryDir) + "/gallery";
}

std::string GalleryFixture::FileName(const std::string& name, Shape shape) {
  return name + "_" + std::to_string(shape.width) + "x" + std::to_string(shape.height) + ".png";
}

GalleryPicture GalleryFixture::CaptureAt(const std::string& name, Shape shape) {
  const std::string path = GalleryFolder() + "/" + FileName(name, shape);
  // An old picture left in place could be loaded below and pass for the new one if writing failed.
  std::filesystem::remove(path);
  if (backend_->ScreenWidth() != shape.width || backend_->ScreenHeight() != shape.height)
    backend_->SetWindowSize(shape.width, shape.height);
  EXPECT_EQ(backend_->ScreenWidth(), shape.width) << path;
  EXPECT_EQ(backend_->ScreenHeight(), shape.height) << path;
  // Two frames settle the layout at the new size. The request must come before the third frame,
  // which is the one that gets written.
  engine_->RunFrame();
  engine_->RunFrame();
  backend_->RequestScreenshot(path);
  engine_->RunFrame();
  EXPECT_TRUE(backend_->LastScreenshotOk()) << path;
  GalleryPicture picture;
  std::string error;
  EXPECT_TRUE(picture.Load(path, &error)) << error;
  // Every label the picture shows stands out from its fill.
  const float layoutScale = std::min(shape.width / 1080.f, shape.height / 1920.f);
  // No frame has run since the picture, so the draw list still describes it. The scale is the
  // tighter of the two ratios: 1080 x 2340 gives min(1, 1.22) = 1, and 1536 x 2048 gives min(1.42,
  // 1.07) = 1.07.
  for (const TextContrast::Finding& finding :
       TextContrast::Check(backend_->LastDrawList(), picture, layoutScale))
    ADD_FAILURE() << FileName(name, shape) << ": " << TextContrast::Describe(finding);
  return picture;
}

GalleryPicture GalleryFixture::Capture(const std::string& name) {
  std::filesystem::create_directories(GalleryFolder());
  // Only the reference picture is kept. The other shapes are written and checked for contrast, and
  // their pictures dropped.
  GalleryPicture reference = CaptureAt(name, kShapes[0]);
  for (std::size_t i = 1; i < std::size(kShapes); ++i) CaptureAt(name, kShapes[i]);
  // Back to the reference shape, where fingers and pixel checks are measured.
  backend_->SetWindowSize(kShapes[0].width, kShapes[0].height);
  engine_->RunFrame();
  return reference;
}

void GalleryFixture::Press(float x, float yFromTop) {
  Pointer(eng::BackendEventType::PointerDown, x, yFromTop);
}

void GalleryFixture::Move(float x, float yFromTop) {
  Pointer(eng::BackendEventType::PointerMove, x, yFromTop);
}

void GalleryFixture::Pointer(eng::BackendEventType type, float x, float yFromTop) {
  eng::BackendEvent event;
  event.type = type;
  // Flips y with the current window height: 100 from the top of a 1920 window becomes 1820.
  event.position = {x, float(backend_->ScreenHeight()) - yFromTop};
  backend_->QueueEvent(event);
  engine_->RunFrame();
}

void GalleryFixture::TapButton(const std::string& name) {
  for (auto* button : GetScene().FindAll<eng::Button>()) {
    if (button->GetGameObject().Name() != name || !button->GetGameObject().ActiveInHierarchy())
      continue;
    // Corners 0 and 2 lie opposite each other, so their average is the centre. Corner heights of
    // 500 and 630 give 565 from the bottom, which is 1355 from the top at 1920.
    const auto c = button->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
    const float x = (c[0].x + c[2].x) / 2;
    const float y = float(backend_->ScreenHeight()) - (c[0].y + c[2].y) / 2;
    Press(x, y);
    engine_->StepFrames(2);
    Release(x, y);
    engine_->StepFrames(10);
    return;
  }
  ADD_FAILURE() << "no visible button " << name;
}

void GalleryFixture::Type(const std::string& text) {
  eng::BackendEvent event;
  event.type = eng::BackendEventType::TextInput;
  // The whole string travels in one event, not one event per character.
  event.text = text;
  backend_->QueueEvent(event);
  engine_->RunFrame();
}

void GalleryFixture::Release(float x, float yFromTop) {
  Pointer(eng::BackendEventType::PointerUp, x, yFromTop);
}
