#pragma once

namespace eng {

class RectTransform;

// Layout passes over a subtree: element sizes bottom-up, then rectangles top-down, first for
// widths and then for heights (so wrapped text can report a height for its final width).
class LayoutRebuilder {
 public:
  // Rebuilds the subtree now, so that its sizes are current when this returns.
  static void ForceRebuildLayoutImmediate(RectTransform& root);
  // Asks for a rebuild before the next draw.
  static void MarkLayoutForRebuild(RectTransform& rect);
};

}  // namespace eng
