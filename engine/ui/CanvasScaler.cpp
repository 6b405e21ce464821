#include "engine/ui/CanvasScaler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace eng {

float CanvasScaler::ScaleFactorFor(int screenWidth) const {
  if (referenceResolution_.x <= 0 || screenWidth <= 0) return 1;
  return static_cast<float>(screenWidth) / referenceResolution_.x;
}

void CanvasScaler::Apply(int screenWidth) {
  if (auto* canvas = GetGameObject().GetComponent<Canvas>()) {
    canvas->SetScaleFactor(ScaleFactorFor(screenWidth));
  }
}

void CanvasScaler::OnEnable() { Apply(Screen::Width()); }

}  // namespace eng
