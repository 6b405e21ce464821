/*
 * Turns item names and colours into the text fragments that building screens join into their
 * labels; it holds no state.
 */
#include "game/UI/Buildings/BuildingTexts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.h"
#include "engine/io/Localization.h"

namespace game {

std::string BuildingTexts::LocalizeItemName(const ItemData* item, std::string_view table) {
  if (!item) return {};
  if (eng::Text::IsBlank(item->itemNameKey)) return item->name;
  std::string text = eng::Localization::Get(table, item->itemNameKey);
  if (eng::Text::IsBlank(text) ||
      eng::Text::StartsWithIgnoreCase(text, "No translation found for")) {
    return item->name;
  }
  return text;
}

std::string BuildingTexts::ColorHex(eng::Color color) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (float channel : {color.r, color.g, color.b}) {
    // NaN would pass through std::clamp unchanged, and rounding it to an integer has no defined
    // result, so it counts as 0.
    const float clamped = std::isnan(channel) ? 0.0f : std::clamp(channel, 0.0f, 1.0f);
    // Halves round away from zero: 0.5 gives 127.5, then 128, written as 80.
    const int value = static_cast<int>(std::lround(clamped * 255.0f));
    out.push_back(kHex[value >> 4]);
    out.push_back(kHex[value & 0x0F]);
  }
  return out;
}

std::string BuildingTexts::Tagged(eng::Color color, std::string_view text) {
  return "<color=#" + ColorHex(color) + ">" + std::string(text) + "</color>";
}

}  // namespace game
