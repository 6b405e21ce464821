#pragma once

#include <mutex>
#include <unordered_map>

#include "engine/ui/FixedFontMetrics.h"
#include "engine/ui/FontMetrics.h"

namespace eng {

class SdlFonts;

// Text measuring from the real fonts: advances are read once per code point at a reference size
// and scaled linearly. Without a font it measures like the fixed headless metric.
class SdlFontMetrics final : public FontMetrics {
 public:
  explicit SdlFontMetrics(SdlFonts& fonts);

  float Advance(char32_t codePoint, float fontSize, bool bold) const override;
  float LineHeight(float fontSize, bool bold) const override;

 private:
  SdlFonts& fonts_;
  FixedFontMetrics fallback_;
  mutable std::mutex mutex_;
  mutable std::unordered_map<char32_t, float> advances_[2];
  mutable float lineSkip_[2] = {-1, -1};
};

}  // namespace eng
