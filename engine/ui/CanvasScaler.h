#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace eng {

// Scales the canvas on its object for a reference resolution, matched on width: the scale
// factor is screen width / reference width (1080 x 1920 portrait by default).
class CanvasScaler : public Component {
 public:
  Vector2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 resolution) { referenceResolution_ = resolution; }

  float ScaleFactorFor(int screenWidth) const;
  // Applies the factor for the screen width to the canvas on this object.
  void Apply(int screenWidth);

  void OnEnable() override;

 private:
  Vector2 referenceResolution_{1080.f, 1920.f};
};

}  // namespace eng
