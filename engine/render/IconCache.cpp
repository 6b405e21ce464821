/*
 * Serves icon sprites from a map keyed by glyph text. On a miss, Get asks the rasterizer for
 * pixels and wraps them in a texture and a sprite. A failure is stored as null, so it is neither
 * retried nor logged again.
 */
#include "engine/render/IconCache.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/draw/Texture.h"

namespace eng {

namespace {

std::string CodePoints(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // The decoder moves `i` forward, which is why the loop has no step.
    const char32_t c = Text::DecodeUtf8(text, i);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%sU+%04X", out.empty() ? "" : " ", unsigned(c));
    out += buffer;
  }
  return out;
}

}  // namespace

// Without a rasterizer the reference binds to this object's own member, so a copied cache would
// point into the other one.
IconCache::IconCache(GlyphRasterizer* glyphs) : glyphs_(glyphs ? *glyphs : placeholder_) {}

std::shared_ptr<Sprite> IconCache::Get(std::string_view glyph) {
  if (glyph.empty()) return nullptr;
  const std::string key(glyph);
  if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
  std::shared_ptr<Sprite> sprite;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  // A buffer that is not exactly four bytes per pixel counts as a missing glyph.
  if (glyphs_.HasGlyph(glyph) && glyphs_.Render(glyph, width, height, rgba) && width > 0 &&
      height > 0 && rgba.size() == std::size_t(width) * std::size_t(height) * 4) {
    ++renders_;
    auto texture = Texture::CreateFromPixels(width, height, std::move(rgba), "Icon " + key);
    sprite = Sprite::Create(std::move(texture), Rect(0, 0, float(width), float(height)),
                            {0.5f, 0.5f}, 100.0f, "Icon " + key);
  } else {
    Log::Warning("[IconCache] The icon font has no glyph for \"" + key + "\" (" +
                 CodePoints(glyph) + "); a lettered tile stands in");
  }
  sprites_.emplace(key, sprite);
  return sprite;
}

// Asking may render and cache the glyph, or log it as missing.
bool IconCache::IsMissing(std::string_view glyph) { return Get(glyph) == nullptr; }

}  // namespace eng
