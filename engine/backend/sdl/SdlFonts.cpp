/*
 * Finds the regular and bold font files and hands out fonts opened at given pixel sizes. Get asks
 * Resolve for the path, which is looked up once per style, then opens the file and caches the
 * result by size and style. The folder settings therefore have to be made before the first lookup
 * of a style. The fonts belong to this object, so callers must not close them or use them after it
 * is gone.
 */
#include "engine/backend/sdl/SdlFonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "engine/io/Paths.h"

namespace eng {

namespace {
const char* const kFiles[2] = {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"};
const char* const kSystemDirs[] = {"/usr/share/fonts/opentype/noto", "/usr/share/fonts/noto-cjk",
                                   "/usr/share/fonts/google-noto-cjk", "/usr/local/share/fonts"};
}  // namespace

SdlFonts::SdlFonts() {
  if (!TTF_WasInit() && TTF_Init() != 0)
    Log::Error(std::string("[SdlFonts] TTF_Init failed: ") + TTF_GetError());
}

SdlFonts::~SdlFonts() {
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
}

std::string SdlFonts::Resolve(bool bold) {
  const int i = bold ? 1 : 0;
  if (resolved_[i]) return paths_[i];
  // Marked first, so an unsuccessful search is not repeated.
  resolved_[i] = true;
  std::vector<std::string> dirs;
  if (!directory_.empty()) dirs.push_back(directory_);
  if (const char* env = std::getenv("SQUAD_FONT_DIR"); env && *env) dirs.emplace_back(env);
  if (searchSystem_)
    for (const char* d : kSystemDirs) dirs.emplace_back(d);
  for (const auto& d : dirs) {
    const std::string candidate = Paths::Combine(d, kFiles[i]);
    if (File::Exists(candidate)) {
      paths_[i] = candidate;
      return paths_[i];
    }
  }
  if (bold) {
    // The nested call takes the regular branch, so it goes no deeper. Bold then shares the regular
    // path, or stays empty with it.
    paths_[i] = Resolve(false);
    if (!paths_[i].empty()) Log::Warning("[SdlFonts] Bold font not found; using the regular font");
  } else if (!warned_) {
    // The flag is shared with the open failure in Get, so just one of these errors is logged.
    warned_ = true;
    Log::Error(std::string("[SdlFonts] Font not found: ") + kFiles[0] +
               " (set SQUAD_FONT_DIR or install fonts-noto-cjk); text will not be drawn");
  }
  return paths_[i];
}

std::string SdlFonts::PathFor(bool bold) { return Resolve(bold); }

bool SdlFonts::Available() { return !Resolve(false).empty(); }

TTF_Font* SdlFonts::Get(int pixelSize, bool bold) {
  // Clamped before the key is built, so sizes 2 and 4 share one entry.
  pixelSize = std::clamp(pixelSize, 4, 512);
  const auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::string path = Resolve(bold);
  TTF_Font* font = nullptr;
  if (!path.empty()) {
    font = TTF_OpenFontIndex(path.c_str(), pixelSize, kFaceIndex);
    if (!font) font = TTF_OpenFont(path.c_str(), pixelSize);  // not a collection
    if (!font && !warned_) {
      warned_ = true;
      Log::Error("[SdlFonts] Cannot open font " + path + ": " + TTF_GetError());
    }
  }
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_[key] = font;  // null is remembered too, so a broken file is tried once
  return font;
}

}  // namespace eng
