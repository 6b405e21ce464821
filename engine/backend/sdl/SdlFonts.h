#pragma once

#include <map>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace eng {

// The CJK fonts (regular and bold) opened at the pixel sizes asked for. The folder comes from
// SetFontDirectory, else SQUAD_FONT_DIR, else the system font folders. A missing font is logged
// once; bold falls back to regular, and without any font nothing is drawn.
class SdlFonts {
 public:
  // Face of Simplified Chinese in the collection files.
  static constexpr long kFaceIndex = 2;
  static constexpr int kMetricSize = 64;

  SdlFonts();
  ~SdlFonts();
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  void SetFontDirectory(std::string dir) { directory_ = std::move(dir); }
  // Whether the system font folders are searched after the directory and SQUAD_FONT_DIR.
  void SetSearchSystemFolders(bool search) { searchSystem_ = search; }
  // The font at a pixel size (clamped to 4..512), or null when no font file could be opened.
  TTF_Font* Get(int pixelSize, bool bold);
  bool Available();
  // Path of the file in use for the style (empty when none).
  std::string PathFor(bool bold);

 private:
  std::string Resolve(bool bold);

  std::string directory_;
  std::string paths_[2];
  bool resolved_[2] = {false, false};
  bool warned_ = false;
  bool searchSystem_ = true;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace eng
