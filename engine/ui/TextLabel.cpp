/*
 * Turns a label's text into measurements and draw commands through caches filled on demand: the
 * parse, the layout of the whole text, then the runs cut from that layout. Setters for the text,
 * font size, boldness, wrapping, rich text and line spacing drop the parse and measurements, and
 * const getters rebuild what they need. Alignment, vertical overflow and the character limit are
 * applied only when runs are cut, so changing them costs no new layout. Draw works out colours and
 * screen positions on each call, so neither is cached.
 */
#include "engine/ui/TextLabel.h"

#include <cmath>

#include "engine/ui/FontMetrics.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void TextLabel::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Invalidate();
}

void TextLabel::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  Invalidate();
}

void TextLabel::SetBold(bool bold) {
  if (bold == bold_) return;
  bold_ = bold;
  Invalidate();
}

void TextLabel::SetHorizontalOverflow(HorizontalWrapMode mode) {
  if (mode == horizontalOverflow_) return;
  horizontalOverflow_ = mode;
  Invalidate();
}

void TextLabel::SetRichText(bool enabled) {
  if (enabled == richText_) return;
  richText_ = enabled;
  Invalidate();
}

void TextLabel::SetLineSpacing(float spacing) {
  if (spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  Invalidate();
}

// The runs need no flag of their own: the next layout bumps layoutStamp_, which then no longer
// equals runsStamp_.
void TextLabel::Invalidate() {
  parsed_ = false;
  hasPreferredWidth_ = false;
  hasLayout_ = false;
  MarkLayoutDirty();
}

// Must run before the cache flags are read, as a new metrics generation clears them here. The
// parse survives that change because it depends only on text_ and richText_.
void TextLabel::EnsureParsed() const {
  if (metricsGeneration_ != FontMetrics::Generation()) {
    metricsGeneration_ = FontMetrics::Generation();
    hasPreferredWidth_ = false;
    hasLayout_ = false;
  }
  if (parsed_) return;
  parse_ = RichText::Parse(text_, richText_);
  parsed_ = true;
}

const RichTextParse& TextLabel::Parsed() const {
  EnsureParsed();
  return parse_;
}

int TextLabel::VisibleCharacterCount() const { return Parsed().VisibleCount(); }

TextLayoutSettings TextLabel::Settings(bool wrap, float width) const {
  TextLayoutSettings s;
  s.fontSize = fontSize_;
  s.bold = bold_;
  s.lineSpacing = lineSpacing_;
  s.wrap = wrap;
  s.wrapWidth = width;
  return s;
}

float TextLabel::GetPreferredWidth() const {
  EnsureParsed();
  if (!hasPreferredWidth_) {
    preferredWidth_ = TextLayout::Layout(parse_, Settings(false, 0), FontMetrics::Current()).width;
    hasPreferredWidth_ = true;
  }
  return preferredWidth_;
}

float TextLabel::GetPreferredHeightForWidth(float width) const {
  EnsureParsed();
  const bool wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
  // A wrapped layout serves only the exact width it was made for; an unwrapped one has the same
  // height at any width.
  if (hasLayout_ && layoutWrapped_ == wrap && (!wrap || layoutWidth_ == width)) {
    return layout_.height;
  }
  // Measured without storing, so that asking about some other width neither replaces the drawn
  // layout nor makes the runs stale.
  return TextLayout::Layout(parse_, Settings(wrap, width), FontMetrics::Current()).height;
}

// The height for the current width is the drawn layout's height: keeping that layout spares the
// draw (and the next pass) a second layout of the same text.
void TextLabel::CalculateLayoutInputVertical() { preferredHeight_ = CurrentLayout().height; }

const TextLayoutResult& TextLabel::CurrentLayout() const {
  EnsureParsed();
  const bool wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
  const RectTransform* rect = GetRectTransform();
  const float width = rect ? rect->GetRect().width : 0;
  if (!hasLayout_ || layoutWrapped_ != wrap || (wrap && layoutWidth_ != width)) {
    layout_ = TextLayout::Layout(parse_, Settings(wrap, width), FontMetrics::Current());
    ++layoutStamp_;
    hasLayout_ = true;
    layoutWrapped_ = wrap;
    layoutWidth_ = width;
  }
  return layout_;
}

const std::vector<TextLabel::DrawnRun>& TextLabel::Runs(const TextLayoutResult& layout,
                                                        const Rect& r) const {
  // The limit is compared with glyph indices of parse_, so CurrentLayout must have refreshed the
  // parse before this is called.
  const int limit = maxVisibleCharacters_ < 0 ? parse_.VisibleCount() : maxVisibleCharacters_;
  if (runsStamp_ == layoutStamp_ && runsRect_ == r && runsAlignment_ == alignment_ &&
      runsOverflow_ == verticalOverflow_ && runsLimit_ == limit) {
    return runs_;
  }
  runs_.clear();
  // TextAnchor lists three columns per row, top row first: MiddleRight is 5, giving column 2 and
  // row 1. Reordering the enum would break this.
  const int column = static_cast<int>(alignment_) % 3;
  const int row = static_cast<int>(alignment_) / 3;

  int lineCount = static_cast<int>(layout.lines.size());
  if (verticalOverflow_ == VerticalWrapMode::Truncate && layout.lineHeight > 0) {
    // Only whole lines are kept: height 50 with line height 20 gives 2. The small addition keeps a
    // quotient such as 2.9999 for an exact fit from losing its last line, and the max below turns
    // a negative height into no lines.
    const int fit = static_cast<int>(std::floor(r.height / layout.lineHeight + 0.001f));
    lineCount = std::min(lineCount, std::max(fit, 0));
  }
  const float blockHeight = static_cast<float>(lineCount) * layout.lineHeight;
  // Local y grows upwards, so lines step down from top. For a middle row with height 100 and a
  // block of 40, top lies 30 below yMax; a block taller than the rectangle sticks out equally at
  // both ends.
  float top = r.yMax();
  if (row == 1) top = r.yMax() - (r.height - blockHeight) * 0.5f;
  if (row == 2) top = r.yMin() + blockHeight;

  for (int li = 0; li < lineCount; ++li) {
    const TextLayoutLine& line = layout.lines[li];
    if (line.firstGlyph >= limit) break;
    float x = r.xMin();
    // Uses the width of the whole line even when the limit cuts it, so text does not shift
    // sideways while it is being revealed.
    if (column == 1) x = r.xMin() + (r.width - line.width) * 0.5f;
    if (column == 2) x = r.xMax() - line.width;
    const float y = top - static_cast<float>(li) * layout.lineHeight;
    const int end = std::min(line.endGlyph, limit);
    int g = line.firstGlyph;
    while (g < end) {
      const int colorIndex = parse_.glyphs[g].colorIndex;
      int runEnd = g;
      float runWidth = 0;
      // Tabs are layout, not ink: they end a run and only move the pen.
      if (parse_.glyphs[g].codePoint == U'\t') {
        x += layout.advances[g];
        ++g;
        continue;
      }
      // A run stops at a colour change, a tab or the line's end. For "ab", a tab and "cd" in one
      // colour, the runs are "ab" and "cd", the second placed after the advances of a, b and the
      // tab.
      while (runEnd < end && parse_.glyphs[runEnd].colorIndex == colorIndex &&
             parse_.glyphs[runEnd].codePoint != U'\t') {
        runWidth += layout.advances[runEnd];
        ++runEnd;
      }
      // Line breaks are layout, not ink.
      int inkEnd = runEnd;
      while (inkEnd > g && parse_.glyphs[inkEnd - 1].codePoint == U'\n') --inkEnd;
      if (inkEnd > g) runs_.push_back(DrawnRun{parse_.Slice(g, inkEnd - g), colorIndex, {x, y}});
      x += runWidth;
      g = runEnd;
    }
  }
  runsStamp_ = layoutStamp_;
  runsRect_ = r;
  runsAlignment_ = alignment_;
  runsOverflow_ = verticalOverflow_;
  runsLimit_ = limit;
  return runs_;
}

void TextLabel::Draw(const Affine2D& m, float groupAlpha, std::vector<DrawCommand>& out) const {
  const RectTransform* rect = GetRectTransform();
  if (!rect || text_.empty()) return;
  const Color base = DrawnColor(groupAlpha);
  // Comes before Runs, which reads the parse_ and layoutStamp_ refreshed here.
  const TextLayoutResult& layout = CurrentLayout();
  const std::vector<DrawnRun>& runs = Runs(layout, rect->GetRect());
  const Vector2 axisX = m.ApplyVector({1, 0});
  const Vector2 axisY = m.ApplyVector({0, 1});
  const float pixelScale = axisX.Magnitude();
  for (const DrawnRun& drawn : runs) {
    Color c = base;
    if (drawn.colorIndex >= 0) {
      // A tag replaces the label's own colour but still takes the tint, and its alpha is scaled by
      // the base alpha, so group fading reaches tagged text too.
      const Color tag = parse_.colors[drawn.colorIndex];
      c = Color{tag.r * TintMultiplier().r, tag.g * TintMultiplier().g, tag.b * TintMultiplier().b,
                tag.a * base.a};
    }
    if (c.a > 0) {
      DrawText run;
      run.text = drawn.text;
      run.fontSize = fontSize_;
      run.bold = bold_;
      run.color = c;
      run.origin = m.Apply(drawn.origin);
      run.axisX = axisX;
      run.axisY = axisY;
      run.pixelScale = pixelScale;
      out.emplace_back(std::move(run));
    }
  }
}

}  // namespace eng
