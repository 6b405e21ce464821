/*
 * Reads the theme from JSON over the built-in defaults and answers colour and size queries. Load
 * resolves the path, parses the text and lets the asset reader fill a fresh theme through Read;
 * errors raised on the way end as one message and a null result. LoadOrDefaults turns that null
 * into a logged error and a default theme. One name table serves both reading and TryGetColor, so
 * the two accept the same palette names.
 */
#include "game/UI/UITheme.h"

#include <filesystem>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/AssetReader.h"
#include "engine/io/File.h"
#include "engine/io/JsonError.h"
#include "engine/io/Paths.h"

namespace game {

namespace {

// Pairs a name in the file with a member pointer, so a loop can reach the field of whichever
// palette it is given.
struct NamedColor {
  const char* name;
  eng::Color UITheme::Palette::*field;
};

constexpr NamedColor kPaletteNames[] = {
    {"background", &UITheme::Palette::background},
    {"panel", &UITheme::Palette::panel},
    {"panelEdge", &UITheme::Palette::panelEdge},
    {"slot", &UITheme::Palette::slot},
    {"text", &UITheme::Palette::text},
    {"mutedText", &UITheme::Palette::mutedText},
    {"accent", &UITheme::Palette::accent},
    {"accentText", &UITheme::Palette::accentText},
    {"success", &UITheme::Palette::success},
    {"warning", &UITheme::Palette::warning},
    {"danger", &UITheme::Palette::danger},
};

// The position is the index into the theme's rarity array, so the order here must match both that
// array and the Rarity enum.
constexpr const char* kRarityNames[] = {"Common", "Uncommon", "Rare", "Epic", "Legendary"};

int RarityIndex(std::string_view name) {
  for (int i = 0; i < 5; ++i)
    if (name == kRarityNames[i]) return i;
  return -1;
}

// Reads an object of colours whose keys must all be known names.
template <class Assign>
void ReadColorTable(const eng::Json& json, std::string_view key, const eng::AssetReader& reader,
                    Assign assign) {
  // A missing table is no error and leaves the colours as they were.
  const eng::Json* it = eng::JsonFind(json, key);
  if (!it) return;
  if (!it->is_object()) reader.Fail(key, "expected an object of colours by name");
  for (const auto& [name, value] : it->items()) {
    eng::Color color;
    try {
      eng::JsonReadValue(value, color);
    } catch (const eng::JsonError& e) {
      // Parents are added from the inside out: a bad value for accent gets the colour's name
      // first, then the table's key.
      throw e.WithParent(name).WithParent(key);
    }
    if (!assign(name, color)) {
      reader.Fail(std::string(key) + "." + name, "unknown colour name '" + name + "'");
    }
  }
}

void ReadPositive(const eng::Json& json, std::string_view key, float& field,
                  const eng::AssetReader& reader) {
  // The value goes through a local, so a rejected size never reaches the field.
  float value = field;
  eng::JsonRead(json, key, value);
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  if (!(value > 0)) reader.Fail(key, "expected a size above 0");
  field = value;
}

std::string InDataFolder(const std::string& path) {
  if (std::filesystem::path(path).is_absolute()) return path;
  return eng::Paths::Combine(eng::Paths::DataPath(), path);
}

}  // namespace

UITheme::UITheme() {
  type = kTypeName;
  id = kTypeName;
}

eng::Color UITheme::RarityColor(Rarity value) const {
  // A value outside the five rarities, such as 7, takes the first colour instead of reading past
  // the array.
  const int i = static_cast<int>(value);
  return i >= 0 && i < 5 ? rarity[i] : rarity[0];
}

float UITheme::FontSize(TextRole role) const {
  switch (role) {
    case TextRole::Title:
      return fontSizes.title;
    case TextRole::Small:
      return fontSizes.small;
    // Leaves the switch for the return below, which also serves values outside the enum.
    case TextRole::Body:
      break;
  }
  return fontSizes.body;
}

bool UITheme::TryGetColor(std::string_view name, eng::Color& out) const {
  for (const auto& named : kPaletteNames) {
    if (name == named.name) {
      out = palette.*named.field;
      return true;
    }
  }
  // Palette names were tried first; \"Epic\" is not among them, so it gets index 3 here and
  // returns rarity[3].
  const int i = RarityIndex(name);
  if (i < 0) return false;
  out = rarity[i];
  return true;
}

void UITheme::Read(const eng::Json& json, eng::AssetReader& reader) {
  // Returning false makes ReadColorTable report the name as unknown.
  ReadColorTable(json, "palette", reader, [this](const std::string& name, eng::Color c) {
    for (const auto& named : kPaletteNames) {
      if (name == named.name) {
        palette.*named.field = c;
        return true;
      }
    }
    return false;
  });
  ReadColorTable(json, "rarity", reader, [this](const std::string& name, eng::Color c) {
    const int i = RarityIndex(name);
    if (i < 0) return false;
    rarity[i] = c;
    return true;
  });
  if (const eng::Json* it = eng::JsonFind(json, "fontSizes")) {
    if (!it->is_object()) reader.Fail("fontSizes", "expected an object {title, body, small}");
    try {
      // The reads below ask only for the three known keys, so a misspelt one such as \"titel\"
      // would pass unnoticed without this check.
      for (const auto& [name, value] : it->items()) {
        (void)value;
        if (name != "title" && name != "body" && name != "small")
          throw eng::JsonError(name, "unknown text size (title, body or small)");
      }
      const eng::AssetReader sizes(*it, reader.File(), reader.Location());
      ReadPositive(*it, "title", fontSizes.title, sizes);
      ReadPositive(*it, "body", fontSizes.body, sizes);
      ReadPositive(*it, "small", fontSizes.small, sizes);
    } catch (const eng::JsonError& e) {
      // Errors inside the block carry only the inner key, so the outer one is added here.
      throw e.WithParent("fontSizes");
    }
  }
  ReadPositive(json, "spacing", spacing, reader);
  ReadPositive(json, "padding", padding, reader);
  ReadPositive(json, "cornerRadius", cornerRadius, reader);
  ReadPositive(json, "edgeWidth", edgeWidth, reader);
  ReadPositive(json, "minTouchTarget", minTouchTarget, reader);
}

std::shared_ptr<UITheme> UITheme::Load(const std::string& path, std::string* error) {
  const std::string file = InDataFolder(path);
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return std::shared_ptr<UITheme>();
  };
  std::string text;
  if (!eng::File::Exists(file)) return fail(file + ": theme file missing");
  std::string readError;
  if (!eng::File::ReadAllText(file, text, &readError)) return fail(file + ": " + readError);
  eng::Json json;
  std::string parseError;
  if (!eng::JsonParse(text, json, &parseError)) return fail(file + ": " + parseError);
  if (!json.is_object()) return fail(file + ": expected one theme object");
  // Starting from the defaults means a colour the file leaves out keeps its built-in value. On an
  // error this partly filled object is dropped and the caller gets null.
  auto theme = std::make_shared<UITheme>();
  theme->sourceFile = file;
  try {
    eng::AssetReader reader(json, file, "");
    reader.ReadInto(*theme);
  } catch (const eng::JsonError& e) {
    return fail(file + ": " + e.Key() + ": " + e.Reason());
  }
  return theme;
}

std::shared_ptr<UITheme> UITheme::LoadOrDefaults(const std::string& path) {
  std::string error;
  if (auto theme = Load(path, &error)) return theme;
  eng::Log::Error(error + "; using the built-in theme");
  return std::make_shared<UITheme>();
}

}  // namespace game
