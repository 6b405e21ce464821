/*
 * Derives a scale factor from the screen size and sets it on the canvas of the same object, both
 * on enable and whenever Canvas::FitToScreen asks.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace eng {

float CanvasScaler::ScaleFactorFor(int screenWidth, int screenHeight) const {
  const bool byHeight = match_ == Match::Height;
  const float reference = byHeight ? referenceResolution_.y : referenceResolution_.x;
  const int screen = byHeight ? screenHeight : screenWidth;
  // Avoids dividing by zero. Otherwise, matched on width, 1440 pixels over 1080 units give about
  // 1.333.
  if (reference <= 0 || screen <= 0) return 1;
  return static_cast<float>(screen) / reference;
}

void CanvasScaler::Apply(int screenWidth, int screenHeight) {
  if (auto* canvas = GetGameObject().GetComponent<Canvas>()) {
    canvas->SetScaleFactor(ScaleFactorFor(screenWidth, screenHeight));
  }
}

void CanvasScaler::OnEnable() { Apply(Screen::Width(), Screen::Height()); }

}  // namespace eng
