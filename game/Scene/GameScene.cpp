/*
 * Creates the scene's fixed parts, the camera and the layered canvas, and offers three ways to
 * fill a whole scene. GameRoot::Build calls back into CreateCamera and CreateCanvas for its UI
 * step, while BuildMain, BuildGame and BuildTestScene each call GameRoot::Build inside scene.Build
 * with different options. Audio start-up is installed before scene.Build in each of the three.
 */
#include "game/Scene/GameScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/draw/Sprite.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/AudioBootstrap.h"
#include "game/Common/DrawOrder.h"
#include "game/Scene/GameRoot.h"
#include "game/Scene/WorldCameraFit.h"
#include "game/UI/ScreenColumn.h"
#include "game/UI/UIManager.h"

namespace game {

namespace {

// Anchors and pivot all sit at the parent's lower-left corner, so position is the distance from
// that corner and size is the actual size. At {100, 100} with {400, 300} the object covers x 100
// to 500 and y 100 to 400. The object must come from CreateUIObject, as the rect is used without a
// null test.
void Place(eng::GameObject& object, eng::Vector2 position, eng::Vector2 size) {
  auto* rect = object.GetTransformAs<eng::RectTransform>();
  rect->SetAnchors({0, 0}, {0, 0});
  rect->SetPivot({0, 0});
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(size);
}

}  // namespace

eng::GameObject& GameScene::CreateCamera(eng::Scene& scene) {
  eng::GameObject& object = scene.CreateObject("Main Camera");
  object.GetTransform().SetPosition({0, 0, -10});
  auto& camera = object.AddComponent<eng::Camera>();
  camera.SetOrthographicSize(5);
  camera.SetBackgroundColor(eng::Color::FromBytes(24, 26, 32));
  // Added without its canvas, which does not exist yet; GameRoot's UI step fills it in.
  object.AddComponent<WorldCameraFit>();
  return object;
}

// Both out parameters are optional; a null one is skipped.
eng::GameObject& GameScene::CreateCanvas(eng::Scene& scene, UIManager** panels,
                                         eng::EventSystem** events) {
  eng::GameObject& canvasObject = scene.CreateUIObject(kCanvasName);
  canvasObject.AddComponent<eng::Canvas>().SetSortingOrder(DrawOrder::kMainCanvas);
  auto& scaler = canvasObject.AddComponent<eng::CanvasScaler>();
  // On a 1080 by 2400 screen the scale is 2400 / 1920 = 1.25, so the canvas is 864 units wide and
  // the layers shrink to 864 / 1080 = 0.8.
  scaler.SetReferenceResolution({1080, 1920});
  // The canvas is always the reference height; each layer is the 1080-wide layout, scaled down
  // to fit a narrower screen and centred on a wider one.
  scaler.SetMatch(eng::CanvasScaler::Match::Height);
  // The index carries meaning: 0 is base, 1 popup and 2 overlay, as assigned to the manager below.
  // Reordering kLayerNames would send panels to the wrong layer.
  eng::Transform* roots[3] = {};
  for (int i = 0; i < 3; ++i) {
    eng::GameObject& layer = scene.CreateUIObject(kLayerNames[i], canvasObject);
    ScreenColumn::Install(layer);
    roots[i] = &layer.GetTransform();
  }
  // An event system that is already current is reused, so a second canvas does not add another
  // one.
  eng::EventSystem* pointerEvents = eng::EventSystem::Current();
  if (!pointerEvents)
    pointerEvents = &scene.CreateObject("EventSystem").AddComponent<eng::EventSystem>();
  if (events != nullptr) *events = pointerEvents;
  // The panel manager parents panels under the layer roots.
  auto& manager = scene.CreateObject("UIManager").AddComponent<UIManager>();
  manager.baseLayerRoot = roots[0];
  manager.popupLayerRoot = roots[1];
  manager.overlayLayerRoot = roots[2];
  if (panels != nullptr) *panels = &manager;
  return canvasObject;
}

// Builds the services without the session group, since options.app keeps its default of false.
GameRoot GameScene::BuildMain(eng::Scene& scene, const eng::AssetDatabase& assets,
                              eng::GlyphRasterizer* iconGlyphs) {
  AudioBootstrap::Install(scene);
  GameRootOptions options;
  options.assets = &assets;
  options.iconGlyphs = iconGlyphs;
  // Declared outside the callback so that the result survives it.
  GameRoot root;
  scene.Build([&](eng::Scene& s) { root = GameRoot::Build(s, options); });
  return root;
}

// Like BuildMain, but with the session services and the game's screens on top. The root itself is
// local to the callback; the scene keeps the built objects, and only the screens are returned.
GameScreens::Built GameScene::BuildGame(eng::Scene& scene, const eng::AssetDatabase& assets,
                                        eng::GlyphRasterizer* iconGlyphs) {
  AudioBootstrap::Install(scene);
  GameRootOptions options;
  options.assets = &assets;
  options.iconGlyphs = iconGlyphs;
  options.app = true;
  GameScreens::Built screens;
  scene.Build([&](eng::Scene& s) {
    GameRoot root = GameRoot::Build(s, options);
    // The screens are made inside the same scene.Build as the services, and only with a kit, as
    // they are built from it. Otherwise the result stays default.
    if (root.kit) screens = GameScreens::Build(s, root, *root.kit, &assets);
  });
  return screens;
}

// itemScreens keeps its default of true, yet no item screens or pools appear, because they also
// need the inventory.
void GameScene::BuildTestScene(eng::Scene& scene) {
  AudioBootstrap::Install(scene);
  scene.Build([](eng::Scene& s) {
    // The picture needs only the scene roots.
    GameRoot::Build(s, {.ui = true,
                        .audio = false,
                        .resources = false,
                        .roster = false,
                        .enemies = false,
                        .inventory = false,
                        .base = false,
                        .battle = false});
    // The root returned by Build is not kept, so the canvas is found again by name among the
    // scene's root objects.
    eng::GameObject* canvas = nullptr;
    for (eng::Transform* root : s.Roots())
      if (root->Name() == kCanvasName) canvas = &root->GetGameObject();
    eng::GameObject* base = canvas ? canvas->FindChild("Base") : nullptr;
    if (!base) return;
    // A world sprite one unit wide at the centre, drawn under the UI.
    eng::GameObject& sprite = s.CreateObject("TestSprite");
    sprite.GetTransform().SetLocalScale({25, 25, 1});  // the white sprite is 0.04 units wide
    auto& renderer = sprite.AddComponent<eng::SpriteRenderer>();
    renderer.SetSprite(eng::Sprite::White());
    renderer.SetColor(eng::Color(0.1f, 0.8f, 0.2f, 1));
    eng::GameObject& image = s.CreateUIObject("TestImage", *base);
    Place(image, {100, 100}, {400, 300});
    image.AddComponent<eng::Image>().SetColor(eng::Color(0.9f, 0.1f, 0.1f, 1));
    eng::GameObject& label = s.CreateUIObject("TestLabel", *base);
    // Spans x 100 to 980, so its centre at 540 is the middle of the 1080-wide layout, and the
    // centred text lands there.
    Place(label, {100, 1400}, {880, 240});
    auto& text = label.AddComponent<eng::TextLabel>();
    text.SetFontSize(120);
    text.SetBold(true);
    text.SetColor(eng::Color::White());
    text.SetAlignment(eng::TextAnchor::MiddleCenter);
    text.SetText("远征小队");
  });
}

}  // namespace game
