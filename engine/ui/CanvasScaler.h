#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace eng {

// Scales the canvas on its object for a reference resolution (1080 x 1920 portrait by default),
// matched on width (scale factor = screen width / reference width) or on height (screen height /
// reference height, so the canvas is always the reference height tall).
class CanvasScaler : public Component {
 public:
  enum class Match { Width, Height };

  Vector2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 resolution) { referenceResolution_ = resolution; }
  Match GetMatch() const { return match_; }
  void SetMatch(Match match) { match_ = match; }

  float ScaleFactorFor(int screenWidth, int screenHeight) const;
  // Applies the factor for the screen size to the canvas on this object.
  void Apply(int screenWidth, int screenHeight);

  void OnEnable() override;

 private:
  Vector2 referenceResolution_{1080.f, 1920.f};
  Match match_ = Match::Width;
};

}  // namespace eng
