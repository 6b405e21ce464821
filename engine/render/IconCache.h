#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/draw/Sprite.h"
#include "engine/render/GlyphRasterizer.h"
#include "engine/render/PlaceholderGlyphs.h"

namespace eng {

// Icon sprites by glyph text. A glyph is rendered once, on first use, into a texture of its own
// and kept; every later request shares that sprite, which images scale to their size. A glyph
// the font lacks is logged once (its code points named) and stays missing: Get returns null and
// the caller draws its own stand-in. The rasterizer is the backend's (it must outlive the cache);
// without one the cache draws placeholders.
class IconCache {
 public:
  explicit IconCache(GlyphRasterizer* glyphs = nullptr);
  IconCache(const IconCache&) = delete;
  IconCache& operator=(const IconCache&) = delete;

  // The glyph's sprite, or null when the font lacks it (or the text is empty).
  std::shared_ptr<Sprite> Get(std::string_view glyph);
  bool IsMissing(std::string_view glyph);

  // Glyphs rendered so far (cache misses that drew).
  std::uint64_t RenderCount() const { return renders_; }
  std::size_t CachedCount() const { return sprites_.size(); }

 private:
  GlyphRasterizer& glyphs_;
  PlaceholderGlyphs placeholder_;
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites_;  // null: missing
  std::uint64_t renders_ = 0;
};

}  // namespace eng
