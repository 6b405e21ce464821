// The SDL backend on the offscreen driver with the software renderer: frames that would draw the
// picture already on screen are kept, every kind of change draws again, and text drawn from
// cached runs shows the colour it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlPng.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "support/TestDir.h"
#include "support/UiTestCanvas.h"
#include "support/sdl/SdlOffscreen.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;

class SdlFrameTest : public ::testing::Test {
 protected:
  SdlFrameTest() {
    auto backend = sdltest::MakeOffscreenBackend(kWidth, kHeight);
    backend_ = backend.get();
    engine_ = std::make_unique<eng::Engine>(std::move(backend));
    eng::Scene& scene = engine_->GetScene();
    eng::GameObject& canvas = uitest::MakeCanvas(scene, 0, false);
    image_ =
        &uitest::MakeBox(scene, canvas, "Panel", {60, 60}, {900, 400}).AddComponent<eng::Image>();
    image_->SetColor({0, 0, 0, 1});
    eng::GameObject& labelObject = uitest::MakeBox(scene, canvas, "Label", {60, 60}, {900, 400});
    label_ = &labelObject.AddComponent<eng::TextLabel>();
    label_->SetFontSize(120);
    label_->SetText("物品");
    label_->SetColor({1, 0, 0, 1});
  }

  void TearDown() override { engine_.reset(); }

  // One frame; true when it was drawn rather than kept.
  bool Frame() {
    const auto kept = backend_->FramesKept();
    engine_->RunFrame();
    return backend_->FramesKept() == kept;
  }

  // The next frame's picture, rows top-down.
  std::vector<std::uint8_t> Picture() {
    const TestDir dir("sdl-frame");
    const std::string path = dir / "frame.png";
    backend_->RequestScreenshot(path);
    engine_->RunFrame();
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    const bool ok = backend_->LastScreenshotOk() && eng::SdlPng::Read(path, w, h, rgba);
    EXPECT_TRUE(ok);
    return rgba;
  }

  // Pixels of the label's box whose channels are near (r, g, b) and far from black.
  static int Count(const std::vector<std::uint8_t>& rgba, int r, int g, int b) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
      const int dr = rgba[i] - r, dg = rgba[i + 1] - g, db = rgba[i + 2] - b;
      if (dr * dr + dg * dg + db * db < 40 * 40) ++n;
    }
    return n;
  }

  eng::LogCapture log_;
  eng::SdlBackend* backend_ = nullptr;
  std::unique_ptr<eng::Engine> engine_;
  eng::Image* image_ = nullptr;
  eng::TextLabel* label_ = nullptr;
};

TEST_F(SdlFrameTest, UnchangedFramesKeepThePictureAndRenderNoText) {
  ASSERT_TRUE(backend_->IsOpen());
  EXPECT_TRUE(Frame());
  const auto renders = backend_->TextRenders();
  EXPECT_FALSE(Frame());
  EXPECT_FALSE(Frame());
  EXPECT_EQ(backend_->TextRenders(), renders);
  // A screenshot draws the kept picture again, and it still holds the text.
  EXPECT_GT(Count(Picture(), 255, 0, 0), 100);
  EXPECT_EQ(backend_->TextRenders(), renders);
}

TEST_F(SdlFrameTest, EveryKindOfChangeDrawsTheNextFrame) {
  ASSERT_TRUE(backend_->IsOpen());
  auto texture = eng::Texture::CreateSolid(4, 4, {0, 1, 0, 1}, "Swatch");
  image_->SetSprite(eng::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f}));
  struct Case {
    const char* what;
    std::function<void()> change;
    bool rendersText;
  };
  const std::vector<Case> cases = {
      {"image colour",
       [&] {
         image_->SetColor({0, 0, 0.5f, 1});
       },
       false},
      {"texture pixels", [&] { texture->SetPixels(std::vector<std::uint8_t>(4 * 4 * 4, 200)); },
       false},
      {"label text", [&] { label_->SetText("装备"); }, true},
      {"label colour",
       [&] {
         label_->SetColor({0, 1, 1, 1});
       },
       true},
      {"label alpha", [&] { label_->SetAlpha(0.5f); }, false},
      {"label moved",
       [&] {
         label_->GetRectTransform()->SetAnchoredPosition({40, 30});
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame();
    EXPECT_FALSE(Frame());
    const auto renders = backend_->TextRenders();
    c.change();
    EXPECT_TRUE(Frame());
    EXPECT_EQ(backend_->TextRenders() - renders, c.rendersText ? 1u : 0u);
  }
}

TEST_F(SdlFrameTest, TextShowsItsOwnAndItsTaggedColours) {
  ASSERT_TRUE(backend_->IsOpen());
  label_->SetText("物<color=#00FF00>品</color>");
  const auto picture = Picture();
  EXPECT_GT(Count(picture, 255, 0, 0), 100);
  EXPECT_GT(Count(picture, 0, 255, 0), 100);
  // A faded label blends towards the black panel behind it.
  label_->SetColor({1, 0, 0, 0.5f});
  const auto faded = Picture();
  EXPECT_LT(Count(faded, 255, 0, 0), 10);
  EXPECT_GT(Count(faded, 128, 0, 0), 100);
}

// Runs that start past the right or bottom edge are dropped before any text is rendered; one
// that starts on screen and runs over the edge still draws.
TEST_F(SdlFrameTest, TextOffScreenIsNeverRenderedAndTextOverTheEdgeStillDraws) {
  ASSERT_TRUE(backend_->IsOpen());
  image_->SetColor({0, 0, 0, 0});
  struct Case {
    const char* what;
    eng::Vector2 position;
    bool drawn;
  };
  // The label box is 900 x 400 units, its line (120 units) at the top; the screen 1080 x 1920.
  const Case cases[] = {
      {"below the screen", {60, -1000}, false},
      {"right of the screen", {1100, 60}, false},
      {"over the bottom edge", {60, -340}, true},
      {"over the right edge", {900, 60}, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    label_->GetRectTransform()->SetAnchoredPosition(c.position);
    label_->SetText("物品" + std::to_string(n++));  // not in the cache yet
    const auto renders = backend_->TextRenders();
    const int red = Count(Picture(), 255, 0, 0);
    EXPECT_EQ(backend_->TextRenders() - renders, c.drawn ? 1u : 0u);
    if (c.drawn) {
      EXPECT_GT(red, 20);
    } else {
      EXPECT_EQ(red, 0);
    }
  }
}

}  // namespace

// A frame whose first fill covers the output opaquely skips the clear under it; the next frame
// that covers less is cleared again, so nothing of the last picture is left.
TEST_F(SdlFrameTest, AFullScreenFillReplacesTheClearOnlyWhileItCoversTheScreen) {
  ASSERT_TRUE(backend_->IsOpen());
  label_->SetText("");
  auto* rect = image_->GetRectTransform();
  rect->SetAnchoredPosition({0, 0});
  rect->SetSizeDelta({1080, 1920});
  image_->SetColor({0, 1, 0, 1});
  EXPECT_EQ(Count(Picture(), 0, 255, 0), kWidth * kHeight);
  struct Case {
    const char* what;
    eng::Vector2 position, size;
    eng::Color color;
    int covered;               // pixels of the fill
    std::array<int, 3> shown;  // their colour over the clear
  };
  const Case cases[] = {
      {"a pixel short of the top",
       {0, 0},
       {1080, 1917},
       {0, 1, 0, 1},
       kWidth * (kHeight - 1),
       {0, 255, 0}},
      {"a pixel short of the left",
       {3, 0},
       {1077, 1920},
       {0, 1, 0, 1},
       (kWidth - 1) * kHeight,
       {0, 255, 0}},
      {"not opaque", {0, 0}, {1080, 1920}, {1, 0, 0, 0.5f}, kWidth * kHeight, {141, 13, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rect->SetAnchoredPosition(c.position);
    rect->SetSizeDelta(c.size);
    image_->SetColor(c.color);
    // The rest shows the clear colour, not the last frame's green.
    const auto picture = Picture();
    EXPECT_EQ(Count(picture, c.shown[0], c.shown[1], c.shown[2]), c.covered);
    EXPECT_EQ(Count(picture, 26, 26, 31), kWidth * kHeight - c.covered);
    rect->SetAnchoredPosition({0, 0});
    rect->SetSizeDelta({1080, 1920});
    image_->SetColor({0, 1, 0, 1});
    EXPECT_EQ(Count(Picture(), 0, 255, 0), kWidth * kHeight);
  }
}

// A window resized by a tool is drawn and captured at its new size at once: a fill over the
// whole reference screen covers every pixel of the new shape too.
TEST_F(SdlFrameTest, AResizedWindowIsDrawnAndCapturedAtItsNewSize) {
  ASSERT_TRUE(backend_->IsOpen());
  label_->SetText("");
  auto* rect = image_->GetRectTransform();
  rect->SetAnchoredPosition({0, 0});
  rect->SetSizeDelta({4000, 4000});
  image_->SetColor({0, 1, 0, 1});
  ASSERT_TRUE(Frame());
  for (const auto& [w, h] :
       {std::pair{360, 780}, std::pair{480, 640}, std::pair{kWidth, kHeight}}) {
    backend_->SetWindowSize(w, h);
    EXPECT_EQ(backend_->ScreenWidth(), w);
    EXPECT_EQ(backend_->ScreenHeight(), h);
    const std::vector<std::uint8_t> picture = Picture();
    EXPECT_EQ(picture.size(), std::size_t(w) * std::size_t(h) * 4) << w << "x" << h;
    EXPECT_EQ(Count(picture, 0, 255, 0), w * h) << w << "x" << h;
  }
}
