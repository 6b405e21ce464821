#pragma once

#include "game/Scene/GameRoot.h"
#include "game/Scene/GameScreens.h"

namespace eng {
class EventSystem;
class GlyphRasterizer;
class AssetDatabase;
class Scene;
class GameObject;
}  // namespace eng

namespace game {

class UIManager;

// The scene wiring of the app: which objects exist and how they are placed. The main scene has
// the camera, the event system and the UI canvas "Canvas" (1080 x 1920 reference, matched on
// width) with the three layer roots "Base", "Popup" and "Overlay" stretched over it, handed to
// the "UIManager" object's panel manager.
class GameScene {
 public:
  static constexpr const char* kCanvasName = "Canvas";
  static constexpr const char* kLayerNames[3] = {"Base", "Popup", "Overlay"};

  // Installs the start-up hooks (the audio service) and builds the main scene with every service
  // of the game (GameRoot) on the authored data, which must outlive the scene; returns that root.
  // iconGlyphs: the backend's colour emoji font (null: placeholder icons).
  static GameRoot BuildMain(eng::Scene& scene, const eng::AssetDatabase& assets,
                            eng::GlyphRasterizer* iconGlyphs = nullptr);
  // The whole game: the main scene with the session services (save, ads, login, red dots,
  // screenshots, modes) and every screen built with the root's kit; it starts at the sign-in
  // page.
  static GameScreens::Built BuildGame(eng::Scene& scene, const eng::AssetDatabase& assets,
                                      eng::GlyphRasterizer* iconGlyphs = nullptr);
  // A fixed picture for checking the drawing path: the main scene plus an image and a Chinese
  // label at known places on the "Base" layer.
  static void BuildTestScene(eng::Scene& scene);

  // The builder parts, for tests.
  static eng::GameObject& CreateCamera(eng::Scene& scene);
  // panels: where to hand out the panel manager it makes; events: the event system it found or
  // made.
  static eng::GameObject& CreateCanvas(eng::Scene& scene, UIManager** panels = nullptr,
                                       eng::EventSystem** events = nullptr);
};

}  // namespace game
