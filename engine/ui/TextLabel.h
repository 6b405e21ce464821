#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

namespace eng {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A text label (UTF-8). With rich text on, colour tags recolour parts of it. The visible-character
// limit cuts what is drawn (typewriter reveals) but never the layout: the label measures and
// breaks lines for the whole text.
class TextLabel : public Graphic, public ILayoutElement {
 public:
  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  bool Bold() const { return bold_; }
  void SetBold(bool bold);
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
  HorizontalWrapMode HorizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode mode);
  VerticalWrapMode VerticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode mode) { verticalOverflow_ = mode; }
  bool RichTextEnabled() const { return richText_; }
  void SetRichText(bool enabled);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);

  // Characters drawn, counting visible characters only (markup excluded); negative = all.
  int MaxVisibleCharacters() const { return maxVisibleCharacters_; }
  void SetMaxVisibleCharacters(int count) { maxVisibleCharacters_ = count; }
  // Visible characters of the current text.
  int VisibleCharacterCount() const;

  // Size of the text on one line per explicit line break.
  float GetPreferredWidth() const;
  // Height of the text wrapped at the given width (unwrapped when wrapping is off).
  float GetPreferredHeightForWidth(float width) const;

  // Lines as drawn in the current rectangle (laid out for the whole text).
  const TextLayoutResult& CurrentLayout() const;
  const RichTextParse& Parsed() const;

  void CalculateLayoutInputVertical() override;
  float PreferredWidth() const override { return GetPreferredWidth(); }
  float PreferredHeight() const override { return preferredHeight_; }

  void Draw(const Affine2D& toScreen, float groupAlpha,
            std::vector<DrawCommand>& out) const override;

 private:
  void Invalidate();
  TextLayoutSettings Settings(bool wrap, float width) const;
  void EnsureParsed() const;
  // A run of one colour as drawn, in the label's local space.
  struct DrawnRun {
    std::string text;
    std::int32_t colorIndex = -1;
    Vector2 origin;
  };
  // The runs drawn for the current layout and rectangle, cut out again only when the layout,
  // the rectangle, the alignment, the vertical overflow or the character limit changed.
  const std::vector<DrawnRun>& Runs(const TextLayoutResult& layout, const Rect& r) const;

  std::string text_;
  float fontSize_ = 14;
  bool bold_ = false;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  bool richText_ = true;
  float lineSpacing_ = 1;
  int maxVisibleCharacters_ = -1;
  float preferredHeight_ = 0;

  // Caches, rebuilt when the text, its settings or the font metrics change.
  mutable bool parsed_ = false;
  mutable unsigned metricsGeneration_ = 0;
  mutable RichTextParse parse_;
  mutable bool hasPreferredWidth_ = false;
  mutable float preferredWidth_ = 0;
  mutable bool hasLayout_ = false;
  mutable bool layoutWrapped_ = false;
  mutable float layoutWidth_ = 0;
  mutable TextLayoutResult layout_;
  mutable std::uint64_t layoutStamp_ = 0;  // bumped whenever layout_ is laid out again
  // 0 until runs are made: by then the layout they were made from has a stamp of 1 or more.
  mutable std::uint64_t runsStamp_ = 0;
  mutable Rect runsRect_;
  mutable TextAnchor runsAlignment_ = TextAnchor::UpperLeft;
  mutable VerticalWrapMode runsOverflow_ = VerticalWrapMode::Truncate;
  mutable int runsLimit_ = -1;
  mutable std::vector<DrawnRun> runs_;
};

}  // namespace eng
