#pragma once

#include <string>

#include "engine/render/GlyphRasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

// Icon glyphs from the colour emoji font (NotoColorEmoji.ttf), found in `directory`, else
// SQUAD_EMOJI_FONT_DIR, else the system font folders. The font's colour bitmaps exist at one
// strike (109 px); glyphs are rendered there and scaled by whoever draws them. Without the
// font every glyph is missing (logged once), so icons fall back to their lettered tiles.
class SdlEmojiGlyphs : public GlyphRasterizer {
 public:
  static constexpr int kStrikeSize = 109;

  // searchSystemFolders false: only `directory` and the setting (tests of a missing font).
  explicit SdlEmojiGlyphs(std::string directory = "", bool searchSystemFolders = true);
  ~SdlEmojiGlyphs() override;
  SdlEmojiGlyphs(const SdlEmojiGlyphs&) = delete;
  SdlEmojiGlyphs& operator=(const SdlEmojiGlyphs&) = delete;

  bool Available();
  const std::string& Path();

  bool HasGlyph(std::string_view glyph) override;
  bool Render(std::string_view glyph, int& width, int& height,
              std::vector<std::uint8_t>& rgba) override;

 private:
  TTF_Font* Font();

  std::string directory_;
  std::string path_;
  TTF_Font* font_ = nullptr;
  bool searchSystem_ = true;
  bool opened_ = false;
};

}  // namespace eng
