#pragma once

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace eng {
class Canvas;
}

namespace game {

class WorldFrame;

// Fits the world to the screen for the camera on its object, on every screen shape: the active
// WorldFrame's content, else the reference view, is shown whole and as large as the screen
// allows, centred in the part of the screen the frame leaves clear. On a portrait screen
// narrower than the reference the width decides and more height shows; on a wider one the
// height decides and the sides show more ground. The UI canvas scales alike, so world cards
// laid out on the reference screen stay under the UI's bands.
class WorldCameraFit : public eng::Component {
 public:
  // The 1080 x 1920 reference screen at orthographic size 5, centred on the origin.
  static constexpr eng::Rect kReferenceView{-2.8125f, -5.f, 5.625f, 10.f};

  struct View {
    float orthographicSize = 5;
    eng::Vector2 centre{};
  };
  // The view that shows `content` whole on a screen of `pixels`, centred between the
  // reserved bands (in pixels) at its foot and top.
  static View Fit(eng::Rect content, eng::Vector2 pixels, float reservedBottom = 0,
                  float reservedTop = 0);

  // Its scale factor turns a frame's reserved reference units into pixels (none: width over
  // 1080).
  eng::Ref<eng::Canvas> canvas;

  // Sets the camera for the frame that wins now, `leaving` left out (it is being disabled).
  void Refresh(const WorldFrame* leaving = nullptr);
  // Refresh on the main camera's fit, when it has one.
  static void RefreshMain(const WorldFrame* leaving);

  void OnEnable() override { Refresh(); }
  void LateUpdate() override { Refresh(); }
};

}  // namespace game
