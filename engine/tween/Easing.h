#pragma once

#include <string_view>

namespace eng {

// The standard easing curves. Every curve maps 0 to 0 and 1 to 1; back and elastic overshoot.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

class Easing {
 public:
  // The overshoot of the back curves.
  static constexpr float kBackOvershoot = 1.70158f;

  // Eased progress for t in [0, 1]; t is clamped first.
  static float Evaluate(Ease ease, float t);
  static std::string_view Name(Ease ease);
};

}  // namespace eng
