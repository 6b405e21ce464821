#include "engine/ui/RichText.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

int RichText(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = AsText(data, size);
  const eng::RichTextParse parse = eng::RichText::Parse(text);
  eng::RichText::VisibleCharacterCount(text);
  eng::RichText::StripTags(text);
  (void)parse.Slice(0, parse.VisibleCount());
  // Every glyph must point inside the text and at a colour it parsed.
  for (const auto& glyph : parse.glyphs) {
    if (glyph.byteOffset + glyph.byteLength > parse.source.size()) __builtin_trap();
    if (glyph.colorIndex >= static_cast<std::int32_t>(parse.colors.size())) __builtin_trap();
  }
  return 0;
}

}  // namespace fuzz
