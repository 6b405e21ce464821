#pragma once

namespace game {

// What draws over what, bottom first, in one place. First the world through the camera, by
// sorting order (sprites and world-space canvases alike); skill projectiles and aim lines take
// theirs from their data, about the tracers'. Then the screen canvases in ascending order: the
// map's HUD, then the main canvas, whose layers draw in child order: screens (Base), popups
// (Popup), and the overlay with the sign-in page, toasts, the rewarded ad's video and, on top of
// everything, the debug panel.
struct DrawOrder {
  // The world.
  static constexpr int kMapBackground = -100;
  static constexpr int kBuildingCard = 0;
  static constexpr int kBuildingSprite = 10;
  static constexpr int kMapNode = 10;  // its glyph one above, its halo one below
  static constexpr int kMapToken = 30;
  // Every map view draws below the battle's backdrop, every unit above it.
  static constexpr int kBattleBackdrop = 40;
  static constexpr int kBattleField = 45;  // the cells the units stand on
  static constexpr int kUnit = 50;
  static constexpr int kUnitHud = 100;
  static constexpr int kTracer = 240;
  static constexpr int kBattlePopup = 300;

  // Screen canvases: nothing of the map's HUD draws over a screen opened on the map.
  static constexpr int kMapHudCanvas = -10;
  static constexpr int kMainCanvas = 0;
};

}  // namespace game
