/*
 * Builds the world pass's draw commands for small scenes and checks their geometry, colours and
 * order as data, without drawing a pixel. The fixture supplies the camera, the tests add sprites,
 * lines or canvas batches, and the build step turns them into one list from which the quads can be
 * picked. Quad corners run bottom left, top left, top right, bottom right, in pixels counted from
 * the bottom left. Trails are checked by their points instead, and the last tests cover sprite
 * loading errors and the static list of screenshot requests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/draw/Material.h"
#include "engine/draw/Sprite.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WorldRenderer.h"
#include "support/EngineFixture.h"

namespace {

using eng::Vector2;
using eng::WorldCommand;
using eng::WorldQuad;

// Keeps the quads in draw order and drops other command kinds, so an index here can differ from
// the one in the full list.
std::vector<WorldQuad> Quads(const std::vector<WorldCommand>& cmds) {
  std::vector<WorldQuad> out;
  for (const auto& c : cmds)
    if (const auto* q = std::get_if<WorldQuad>(&c)) out.push_back(*q);
  return out;
}

// 1080 x 1920 screen, camera at the origin 5 units high: 192 px per unit.
class WorldDrawing : public EngineFixture {
 protected:
  void SetUp() override {
    auto& cam = GetScene().CreateObject("Camera");
    cam.GetTransform().SetPosition({0, 0, -10});
    // No size is set, so the 192 pixels per unit expected below rest on the camera's default
    // orthographic size being 5.
    camera = &cam.AddComponent<eng::Camera>();
  }
  eng::SpriteRenderer& Sprite(const std::string& name, std::shared_ptr<eng::Sprite> sprite) {
    auto& obj = GetScene().CreateObject(name);
    auto& r = obj.AddComponent<eng::SpriteRenderer>();
    r.SetSprite(std::move(sprite));
    return r;
  }
  std::vector<WorldCommand> Build() {
    std::vector<WorldCommand> out;
    // The null stands for no canvas batches; the canvas test calls Build itself to pass some.
    eng::WorldRenderer::Build(GetScene(), *camera, nullptr, out);
    return out;
  }
  eng::Camera* camera = nullptr;
};

TEST_F(WorldDrawing, SpriteQuadFollowsPivotScaleAndFlip) {
  auto tex = eng::Texture::CreateSolid(200, 100, eng::Color::White(), "Box");
  auto sprite = eng::Sprite::Create(tex, {0, 0, 200, 100}, {0, 0}, 100);  // 2 x 1 units
  auto& r = Sprite("Unit", sprite);
  r.GetTransform().SetPosition({1, 1, 0});
  r.GetTransform().SetLocalScale({2, 1, 1});
  const auto b = r.GetBounds();
  // The pivot is the bottom-left corner, placed at (1, 1). Scale 2 makes the sprite 4 units wide,
  // so it spans x 1 to 5 with its centre at 3; y spans 1 to 2.
  EXPECT_FLOAT_EQ(b.center.x, 3.0f);
  EXPECT_FLOAT_EQ(b.size.x, 4.0f);
  EXPECT_FLOAT_EQ(b.center.y, 1.5f);
  auto quads = Quads(Build());
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_FLOAT_EQ(quads[0].quad.corners[0].x, 540 + 192);
  EXPECT_FLOAT_EQ(quads[0].quad.corners[2].y, 960 + 2 * 192);
  EXPECT_EQ(quads[0].quad.texture, tex->GetId());
  r.SetFlipX(true);
  quads = Quads(Build());
  // The picture's left edge now sits on the right.
  EXPECT_FLOAT_EQ(quads[0].quad.corners[0].x, 540 + 192);
  // Flipping mirrors the quad about the pivot at x = 1, so it now reaches to x = -3, which is
  // pixel -36. Corner 0 keeps its place and its uv of 0: the corners move, not the texture
  // coordinates.
  EXPECT_FLOAT_EQ(quads[0].quad.corners[3].x, 540 + 192 - 4 * 192);
  EXPECT_FLOAT_EQ(quads[0].quad.uv[0].x, 0.0f);
}

TEST_F(WorldDrawing, SortingLayerThenOrderThenHierarchy) {
  auto white = eng::Sprite::White();
  auto& a = Sprite("A", white);
  auto& b = Sprite("B", white);
  auto& c = Sprite("C", white);
  a.SetColor({1, 0, 0, 1});
  b.SetColor({0, 1, 0, 1});
  c.SetColor({0, 0, 1, 1});
  a.SetSortingOrder(3);
  c.SetSortingLayerName("Background");
  auto quads = Quads(Build());
  ASSERT_EQ(quads.size(), 3u);
  // The colours tell the sprites apart. C comes first because its layer is behind the default one,
  // whatever the orders say; then B with order 0 goes before A with order 3.
  EXPECT_EQ(quads[0].quad.color, c.GetColor());
  EXPECT_EQ(quads[1].quad.color, b.GetColor());
  EXPECT_EQ(quads[2].quad.color, a.GetColor());
  b.SetEnabled(false);
  EXPECT_EQ(Quads(Build()).size(), 2u);
}

TEST_F(WorldDrawing, FlashAndDissolveNeedAMaterialThatDeclaresThem) {
  auto& r = Sprite("Unit", eng::Sprite::White());
  r.SetColor({0.5f, 0.5f, 0.5f, 1});
  eng::MaterialPropertyBlock block;
  block.SetFloat(eng::Material::kFlashAmount, 0.25f);
  block.SetColor(eng::Material::kFlashColor, eng::Color::Red());
  r.SetPropertyBlock(block);
  EXPECT_EQ(Quads(Build()).size(), 1u);  // the default material has no flash

  r.SetSharedMaterial(eng::Material::SpriteEffects());
  auto quads = Quads(Build());
  ASSERT_EQ(quads.size(), 2u);
  // The flash takes its share from the base colour, 0.5 * (1 - 0.25) = 0.375, and the second quad
  // adds red at alpha 0.25. Together red reaches 0.625, the same as blending 0.5 a quarter of the
  // way to 1.
  EXPECT_FLOAT_EQ(quads[0].quad.color.r, 0.375f);
  EXPECT_TRUE(quads[1].silhouette);
  EXPECT_TRUE(quads[1].additive);
  EXPECT_EQ(quads[1].quad.color, eng::Color(1, 0, 0, 0.25f));
  // The shared material is untouched.
  EXPECT_FLOAT_EQ(eng::Material::SpriteEffects()->GetFloat(eng::Material::kFlashAmount), 0.0f);

  // Clearing drops the flash values, so a silhouette counted below can only come from the dissolve
  // edge.
  block.Clear();
  block.SetFloat(eng::Material::kDissolveAmount, 0.5f);
  block.SetFloat(eng::Material::kDissolveEdgeWidth, 0.1f);
  r.SetPropertyBlock(block);
  quads = Quads(Build());
  const int cells = eng::WorldRenderer::kDissolveCells * eng::WorldRenderer::kDissolveCells;
  int edges = 0;
  for (const auto& q : quads) edges += q.silhouette ? 1 : 0;
  // A dissolving sprite is drawn as cells of a grid, and at 0.5 about half remain. The wide limits
  // leave the exact pattern of missing cells free to change.
  EXPECT_GT(int(quads.size()), cells / 4);
  EXPECT_LT(int(quads.size()), cells * 3 / 4);
  EXPECT_GT(edges, 0);
  block.SetFloat(eng::Material::kDissolveAmount, 1.0f);
  r.SetPropertyBlock(block);
  // At 1 nothing remains, not even edge cells.
  EXPECT_TRUE(Quads(Build()).empty());
}

TEST_F(WorldDrawing, SlicedSpriteKeepsItsBordersAtAnySize) {
  auto tex = eng::Texture::CreateSolid(30, 30, eng::Color::White(), "Frame");
  auto sprite =
      eng::Sprite::Create(tex, {0, 0, 30, 30}, {0.5f, 0.5f}, 10, "Frame", {10, 10, 10, 10});
  auto& r = Sprite("Band", sprite);
  r.SetDrawMode(eng::SpriteDrawMode::Sliced);
  // The picture is 3 x 3 units by itself, with borders of 1 unit; the sliced size replaces that,
  // which the bounds check at the end confirms.
  r.SetSize({9, 3});
  auto quads = Quads(Build());
  // Three columns by three rows, starting at the bottom left and going right.
  ASSERT_EQ(quads.size(), 9u);
  // The bottom-left corner piece stays 1 x 1 unit (10 px at 10 px per unit).
  EXPECT_FLOAT_EQ(quads[0].quad.corners[3].x - quads[0].quad.corners[0].x, 192.0f);
  // The bottom middle piece takes what the two borders leave, 9 - 1 - 1 = 7 units, yet still shows
  // only the middle 10 of 30 texture pixels, hence the uv width of 1/3.
  EXPECT_FLOAT_EQ(quads[1].quad.corners[3].x - quads[1].quad.corners[0].x, 7 * 192.0f);
  EXPECT_NEAR(quads[1].quad.uv[3].x - quads[1].quad.uv[0].x, 1.0f / 3.0f, 1e-6f);
  EXPECT_FLOAT_EQ(r.GetBounds().size.x, 9.0f);
}

TEST_F(WorldDrawing, LinesAndTrails) {
  auto& lineObj = GetScene().CreateObject("Aim");
  auto& line = lineObj.AddComponent<eng::LineRenderer>();
  line.SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  line.SetStartWidth(0.5f);
  line.SetEndWidth(0.5f);
  auto quads = Quads(Build());
  // Three points make two segments, one quad for each.
  ASSERT_EQ(quads.size(), 2u);
  // The first segment runs along x, so its width shows in y: 0.5 * 192 = 96 pixels.
  EXPECT_NEAR(std::fabs(quads[0].quad.corners[1].y - quads[0].quad.corners[0].y), 96.0f, 1e-3f);

  auto& mover = GetScene().CreateObject("Bullet");
  auto& trail = mover.AddComponent<eng::TrailRenderer>();
  trail.SetTime(0.5f);
  // Far below the 0.1 unit moved per step, so the distance limit does not hold back new points.
  trail.SetMinVertexDistance(0.01f);
  for (int i = 0; i < 10; ++i) {
    mover.GetTransform().SetPosition({0.1f * float(i), 0, 0});
    Step(0.1f);
  }
  // Points older than half a second have fallen off.
  EXPECT_GE(trail.PositionCount(), 5);
  // Half a second holds five steps of 0.1 s; a point right at the age limit may fall on either
  // side through float rounding, so 5 and 6 both pass.
  EXPECT_LE(trail.PositionCount(), 6);
  // The newest point has the highest index: the last position set was 0.1 * 9.
  EXPECT_NEAR(trail.GetPosition(trail.PositionCount() - 1).x, 0.9f, 1e-5f);
  trail.Clear();
  EXPECT_EQ(trail.PositionCount(), 0);
  // Without this the next step could add a point to the trail just cleared.
  trail.SetEmitting(false);
  Step(0.1f);
  EXPECT_EQ(trail.PositionCount(), 0);
}

TEST_F(WorldDrawing, WorldCanvasBatchesMapThroughTheCameraAndSortWithSprites) {
  auto& sprite = Sprite("Unit", eng::Sprite::White());
  // Below the batch's 100, so the sprite must come out before the canvas commands.
  sprite.SetSortingOrder(50);
  std::vector<eng::DrawBatch> batches(2);
  batches[0].worldSpace = true;
  batches[0].sortingOrder = 100;  // health bars above units
  eng::DrawQuad bar;
  bar.corners[0] = {0, 0};
  bar.corners[1] = {0, 0.28f};
  bar.corners[2] = {1, 0.28f};
  bar.corners[3] = {1, 0};
  bar.color = eng::Color::Green();
  batches[0].commands.push_back(bar);
  eng::DrawText label;
  label.text = "满血";
  label.origin = {0, 1};
  // One text unit is 0.01 world units; at 192 pixels per unit the axes and the pixel scale must
  // all become 1.92.
  label.axisX = {0.01f, 0};
  label.axisY = {0, 0.01f};
  label.pixelScale = 0.01f;
  batches[0].commands.push_back(label);
  batches[0].commands.push_back(eng::DrawPushClip{eng::Rect{0, 0, 1, 1}});
  batches[0].commands.push_back(eng::DrawPopClip{});
  batches[1].worldSpace = false;  // overlays are not part of the world pass
  batches[1].commands.push_back(bar);
  std::vector<WorldCommand> out;
  eng::WorldRenderer::Build(GetScene(), *camera, &batches, out);
  // One sprite plus the four commands of the first batch; the overlay batch adds none.
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(std::get<WorldQuad>(out[0]).quad.color, eng::Color::White());  // the sprite first
  const auto& q = std::get<WorldQuad>(out[1]).quad;
  EXPECT_FLOAT_EQ(q.corners[0].x, 540.0f);
  EXPECT_FLOAT_EQ(q.corners[2].x, 540.0f + 192.0f);
  EXPECT_NEAR(q.corners[2].y, 960.0f + 0.28f * 192.0f, 1e-3f);
  const auto& t = std::get<eng::DrawText>(out[2]);
  EXPECT_FLOAT_EQ(t.origin.y, 960.0f + 192.0f);
  EXPECT_FLOAT_EQ(t.pixelScale, 1.92f);
  EXPECT_FLOAT_EQ(t.axisX.x, 1.92f);
  const auto& clip = std::get<eng::DrawPushClip>(out[3]);
  EXPECT_FLOAT_EQ(clip.rect.width, 192.0f);
}

TEST(RenderAssets, SpritesFromDataFilesAndAtRunTime) {
  auto white = eng::Sprite::White();
  // The built-in white sprite has texture id 0, so code that sees 0 must not take it for a failed
  // load.
  EXPECT_EQ(white->TextureId(), 0u);
  EXPECT_FLOAT_EQ(white->PixelsPerUnit(), 100.0f);
  EXPECT_EQ(white->Pivot(), Vector2(0.5f, 0.5f));
  std::string error;
  EXPECT_EQ(eng::Sprite::Load("no/such/picture.png", &error), nullptr);
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  // This path gets past opening and fails on its content, so the message must differ from that of
  // a missing file.
  EXPECT_EQ(eng::Sprite::Load("Audio/ui_click.wav", &error), nullptr);
  EXPECT_NE(error.find("not a PNG"), std::string::npos);
}

}  // namespace

#include "engine/render/ScreenCapture.h"

namespace {

TEST(ScreenCaptureHeadless, RequestsAreRecordedAndRefusedWithoutABackend) {
  // Requests and handler are static and shared by the whole process, so the test starts from an
  // empty list and checks that no handler is left over.
  eng::ScreenCapture::ClearRequests();
  ASSERT_FALSE(eng::ScreenCapture::HasHandler());
  EXPECT_FALSE(eng::ScreenCapture::Request("shot.png"));
  std::vector<std::string> written;
  eng::ScreenCapture::SetHandler([&](const std::string& p) {
    written.push_back(p);
    return true;
  });
  EXPECT_TRUE(eng::ScreenCapture::Request("next.png"));
  // An empty path is refused before the handler is called: the handler would return true and store
  // it, yet it is absent from the written list.
  EXPECT_FALSE(eng::ScreenCapture::Request(""));
  // The handler refers to a local list while its slot is static, so it must be removed before the
  // test returns.
  eng::ScreenCapture::SetHandler(nullptr);
  EXPECT_EQ(written, (std::vector<std::string>{"next.png"}));
  // The log keeps refused requests too, in call order, so an entry here does not mean that a
  // picture was written.
  EXPECT_EQ(eng::ScreenCapture::Requests(), (std::vector<std::string>{"shot.png", "next.png", ""}));
}

}  // namespace
