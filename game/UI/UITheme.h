#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/io/Asset.h"
#include "game/Items/ItemData.h"

namespace game {

// The one look of every screen: palette, per-rarity colours, text sizes, spacing, corner radius
// and the minimum touch target, all in 1080 x 1920 reference pixels. Authored in
// data/UI/Theme.json; screens read it instead of writing colours or sizes of their own.
//
// Every colour of the file must be one of the palette or rarity names below: an unknown name is
// a load error naming the file and key. LoadOrDefaults never fails: a missing or malformed file
// logs the error (file and key) and gives the built-in defaults, which equal the shipped file.
class UITheme : public eng::Asset {
 public:
  static constexpr const char* kTypeName = "UITheme";
  static constexpr const char* kDefaultPath = "UI/Theme.json";  // under the data folder

  struct Palette {
    eng::Color background = eng::Color::FromBytes(0x14, 0x16, 0x1C);
    eng::Color panel = eng::Color::FromBytes(0x23, 0x27, 0x33);
    eng::Color panelEdge = eng::Color::FromBytes(0x3D, 0x45, 0x59);
    eng::Color slot = eng::Color::FromBytes(0x1A, 0x1D, 0x26);
    eng::Color text = eng::Color::FromBytes(0xF2, 0xF3, 0xF5);
    eng::Color mutedText = eng::Color::FromBytes(0x9A, 0xA1, 0xB2);
    eng::Color accent = eng::Color::FromBytes(0xE0, 0xA3, 0x3A);
    eng::Color accentText = eng::Color::FromBytes(0x1A, 0x1C, 0x22);  // text on accent fills
    eng::Color success = eng::Color::FromBytes(0x4C, 0xAF, 0x50);
    eng::Color warning = eng::Color::FromBytes(0xFF, 0xB3, 0x00);
    eng::Color danger = eng::Color::FromBytes(0xEF, 0x53, 0x50);
  };
  struct FontSizes {
    float title = 64;
    float body = 44;
    float small = 34;
  };
  enum class TextRole { Title, Body, Small };

  Palette palette;
  // Indexed by Rarity (Common .. Legendary).
  eng::Color rarity[5] = {
      eng::Color::FromBytes(0x9E, 0x9E, 0x9E), eng::Color::FromBytes(0x4C, 0xAF, 0x50),
      eng::Color::FromBytes(0x21, 0x96, 0xF3), eng::Color::FromBytes(0xC7, 0x7D, 0xDB),
      eng::Color::FromBytes(0xFF, 0x98, 0x00)};
  FontSizes fontSizes;
  float spacing = 24;          // between neighbouring widgets
  float padding = 32;          // inside panels
  float cornerRadius = 24;     // panels, buttons and slots
  float edgeWidth = 4;         // panel and slot edge line
  float minTouchTarget = 110;  // smallest side of anything a finger presses

  UITheme();

  eng::Color RarityColor(Rarity value) const;
  float FontSize(TextRole role) const;
  // A palette or rarity colour by its name in the file ("accent", "mutedText", "Epic"); false
  // for an unknown name. For authored data that names theme colours.
  bool TryGetColor(std::string_view name, eng::Color& out) const;

  // Reads the file at `path` (relative paths are taken under the data folder).
  static std::shared_ptr<UITheme> LoadOrDefaults(const std::string& path = kDefaultPath);
  // Like LoadOrDefaults, reporting the reason instead of logging it; null on any error.
  static std::shared_ptr<UITheme> Load(const std::string& path, std::string* error);

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
