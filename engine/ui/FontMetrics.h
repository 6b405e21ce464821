#pragma once

#include <memory>

namespace eng {

// Text measuring used by layout and drawing. Sizes are layout units (canvas reference pixels).
// The headless default is FixedFontMetrics; the SDL backend installs one backed by its fonts.
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;

  // Horizontal advance of one code point at the given font size.
  virtual float Advance(char32_t codePoint, float fontSize, bool bold) const = 0;
  // Height of one line box (baseline to baseline) at the given font size.
  virtual float LineHeight(float fontSize, bool bold) const = 0;

  // The metrics every label measures with. Never null.
  static const FontMetrics& Current();
  // Installs the metrics for all labels; null restores the fixed metric. Labels re-measure on
  // their next layout pass.
  static void SetCurrent(std::shared_ptr<const FontMetrics> metrics);
  // Bumped by SetCurrent so cached measurements can tell they are stale.
  static unsigned Generation();
};

}  // namespace eng
