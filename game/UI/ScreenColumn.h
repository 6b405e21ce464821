#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/ui/LayoutInterfaces.h"

namespace eng {
class GameObject;
}

namespace game {

// Keeps a UI root centred on its canvas, the reference width wide and as tall as the canvas
// divided by the factor of the ScreenWidthAdapter beside it. On a canvas matched on height, a
// screen narrower than the reference then shows the whole root scaled down to its width, over
// its whole height; a wider one shows it centred, with bands at the sides.
class ScreenColumn : public eng::Component, public eng::ILayoutSelfController {
 public:
  float referenceWidth = 1080.f;

  // Makes `root` such a column: an adapter never scaling above the reference (a wider screen
  // gets bands) and down far enough for 9:21, and the column beside it.
  static ScreenColumn& Install(eng::GameObject& root);

  // The size of the root for a canvas height in reference units and a screen in pixels.
  eng::Vector2 SizeFor(float canvasHeight, int screenWidth, int screenHeight) const;

  void SetLayoutHorizontal() override { Fit(); }
  void SetLayoutVertical() override { Fit(); }

  void OnEnable() override;

 private:
  void Fit();
};

}  // namespace game
