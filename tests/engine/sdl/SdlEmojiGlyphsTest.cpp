#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/backend/sdl/SdlEmojiGlyphs.h"
#include "engine/core/Log.h"
#include "engine/render/PlaceholderGlyphs.h"

namespace {

// The colour emoji font draws at its bitmap strike, in colour, and headless placeholders have the
// same size so that layouts match.
TEST(SdlEmojiGlyphs, DrawsColourGlyphsAtTheStrikeAndKnowsWhatIsMissing) {
  eng::SdlEmojiGlyphs glyphs;
  if (!glyphs.Available()) GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
  EXPECT_NE(glyphs.Path().find("NotoColorEmoji.ttf"), std::string::npos);
  EXPECT_TRUE(glyphs.HasGlyph("🪖"));
  EXPECT_TRUE(glyphs.HasGlyph("🛡️"));  // with the emoji presentation selector
  EXPECT_FALSE(glyphs.HasGlyph("\U000F0000"));
  EXPECT_FALSE(glyphs.HasGlyph("\u200D"));
  EXPECT_FALSE(glyphs.HasGlyph(""));
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(glyphs.Render("💊", w, h, rgba));
  EXPECT_EQ(w, eng::PlaceholderGlyphs::kWidth);
  EXPECT_EQ(h, eng::PlaceholderGlyphs::kHeight);
  ASSERT_EQ(rgba.size(), std::size_t(w) * h * 4);
  // Coloured: some opaque pixel is far from grey.
  bool coloured = false;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
    if (rgba[i + 3] > 200 && std::abs(r - g) + std::abs(g - b) > 80) coloured = true;
  }
  EXPECT_TRUE(coloured);
}

TEST(SdlEmojiGlyphs, WithoutTheFontEveryGlyphIsMissingAndThatIsLoggedOnce) {
  const char* env = std::getenv("SQUAD_EMOJI_FONT_DIR");
  if (env && *env) GTEST_SKIP() << "SQUAD_EMOJI_FONT_DIR is set";
  eng::LogCapture log;
  eng::SdlEmojiGlyphs glyphs("/nonexistent-font-folder", false);
  EXPECT_FALSE(glyphs.HasGlyph("🪖"));
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  EXPECT_FALSE(glyphs.Render("🪖", w, h, rgba));
  EXPECT_FALSE(glyphs.HasGlyph("💊"));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "fonts-noto-color-emoji"));
}

}  // namespace
