/*
 * Turns UTF-8 emoji strings into RGBA pixel blocks with one colour font opened at a single size.
 * The public calls all reach the font through Font(), which searches and opens on its first call
 * and keeps the outcome, good or bad. HasGlyph asks the font about code points without drawing,
 * while Render draws the string and hands back rows ordered bottom-up. SDL_ttf has to stay
 * initialised for as long as the object lives, because the destructor closes the font.
 */
#include "engine/backend/sdl/SdlEmojiGlyphs.h"

#include <SDL_ttf.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/File.h"
#include "engine/io/Paths.h"

namespace eng {

namespace {

const char* const kFile = "NotoColorEmoji.ttf";
const char* const kSystemDirs[] = {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/noto",
                                   "/usr/share/fonts/google-noto-emoji", "/usr/local/share/fonts"};

// Code points that shape a sequence but have no glyph of their own.
bool IsModifier(char32_t c) {
  // In order: the zero width joiner, the text and emoji variation selectors, and the tag
  // characters used in flag sequences.
  return c == 0x200D || c == 0xFE0E || c == 0xFE0F || (c >= 0xE0020 && c <= 0xE007F);
}

}  // namespace

SdlEmojiGlyphs::SdlEmojiGlyphs(std::string directory, bool searchSystemFolders)
    : directory_(std::move(directory)), searchSystem_(searchSystemFolders) {
  if (!TTF_WasInit() && TTF_Init() != 0)
    Log::Error(std::string("[SdlEmojiGlyphs] TTF_Init failed: ") + TTF_GetError());
}

SdlEmojiGlyphs::~SdlEmojiGlyphs() {
  if (font_) TTF_CloseFont(font_);
}

const std::string& SdlEmojiGlyphs::Path() {
  Font();
  return path_;
}

bool SdlEmojiGlyphs::Available() { return Font() != nullptr; }

TTF_Font* SdlEmojiGlyphs::Font() {
  if (opened_) return font_;
  // Set before the search, so a failure is remembered too and later calls neither search nor log
  // again.
  opened_ = true;
  std::vector<std::string> dirs;
  if (!directory_.empty()) dirs.push_back(directory_);
  if (const char* env = std::getenv("SQUAD_EMOJI_FONT_DIR"); env && *env) dirs.emplace_back(env);
  if (searchSystem_)
    for (const char* d : kSystemDirs) dirs.emplace_back(d);
  // The first folder holding the file wins; a folder without it just passes the search on to the
  // next.
  for (const auto& d : dirs) {
    const std::string candidate = Paths::Combine(d, kFile);
    if (File::Exists(candidate)) {
      path_ = candidate;
      break;
    }
  }
  if (path_.empty()) {
    Log::Error(std::string("[SdlEmojiGlyphs] Font not found: ") + kFile +
               " (set SQUAD_EMOJI_FONT_DIR or install fonts-noto-color-emoji); icons show as "
               "lettered tiles");
    return nullptr;
  }
  // path_ stays set when the open fails, so Path() can name a file while Available() is false.
  font_ = TTF_OpenFont(path_.c_str(), kStrikeSize);
  if (!font_)
    Log::Error("[SdlEmojiGlyphs] Cannot open font " + path_ + ": " + TTF_GetError() +
               "; icons show as lettered tiles");
  return font_;
}

bool SdlEmojiGlyphs::HasGlyph(std::string_view glyph) {
  TTF_Font* font = Font();
  if (!font || glyph.empty()) return false;
  bool any = false;
  for (std::size_t i = 0; i < glyph.size();) {
    const char32_t c = Text::DecodeUtf8(glyph, i);
    // A string made of modifiers alone leaves any false and so counts as missing.
    if (IsModifier(c)) continue;
    // One code point the font lacks fails the whole sequence. Whether the parts join into one
    // picture is not tested.
    if (!TTF_GlyphIsProvided32(font, Uint32(c))) return false;
    any = true;
  }
  return any;
}

bool SdlEmojiGlyphs::Render(std::string_view glyph, int& width, int& height,
                            std::vector<std::uint8_t>& rgba) {
  TTF_Font* font = Font();
  if (!font || glyph.empty()) return false;
  const std::string text(glyph);
  SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!drawn) return false;
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(drawn);
  if (!surface) return false;
  // The outputs are written from here on, so the earlier failures leave the caller's values as
  // they were.
  width = surface->w;
  height = surface->h;
  rgba.resize(std::size_t(width) * std::size_t(height) * 4);
  SDL_LockSurface(surface);
  // Our rows run bottom-up, SDL's top-down.
  for (int y = 0; y < height; ++y) {
    // SDL rows may be padded, hence the pitch on the source side and width * 4 on ours. With
    // height 3, source row 0 lands in row 2.
    std::memcpy(
        rgba.data() + std::size_t(height - 1 - y) * std::size_t(width) * 4,
        static_cast<const Uint8*>(surface->pixels) + std::size_t(y) * std::size_t(surface->pitch),
        std::size_t(width) * 4);
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return width > 0 && height > 0;
}

}  // namespace eng
