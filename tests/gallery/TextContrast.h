#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/draw/DrawList.h"

class GalleryPicture;

// Reads every run of text a picture of the screens shows and the fill behind it: the fill is the
// commonest colour of the run's line box in the picture, the text's colour is the run's own (its
// alpha laid over that fill), both read where no opaque quad drawn after it covers it (across all
// but a few pixels of its width). A run with less than 60% of its line left, a third of it behind
// one later quad, or no pixel of its colour there, is covered; a run under a translucent quad drawn
// later (a dim, a toast fading) is veiled; a run laid exactly under a later one of the same text is
// that run's shadow or outline. Those are left out, and runs fading (alpha below 0.8). Body text
// needs a contrast of 4.5:1, large text (at the reference scale 63 units, or 49 bold) 3:1.
// Screen-space canvases only.
class TextContrast {
 public:
  struct Finding {
    std::string text;
    eng::Color color;
    eng::Color fill;
    float ratio = 0;
    float needed = 0;
    int left = 0;  // the line box in the picture, from the top-left
    int top = 0;
  };

  // The contrast of two opaque colours, 1 to 21.
  static float Ratio(eng::Color a, eng::Color b);
  // Runs shown below their needed contrast; `layoutScale` is screen pixels per reference unit.
  static std::vector<Finding> Check(const eng::DrawList& list, const GalleryPicture& picture,
                                    float layoutScale);
  static std::string Describe(const Finding& finding);
};
