#pragma once

#include "engine/ui/FontMetrics.h"

namespace eng {

// Deterministic metric for headless runs: wide (CJK, full-width) characters advance one font
// size, every other character half of it; a line is one font size high.
class FixedFontMetrics final : public FontMetrics {
 public:
  float Advance(char32_t codePoint, float fontSize, bool bold) const override;
  float LineHeight(float fontSize, bool bold) const override;

  static bool IsWide(char32_t codePoint);
};

}  // namespace eng
