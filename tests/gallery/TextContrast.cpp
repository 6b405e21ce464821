/*
 * Finds text too faint against its fill by matching a frame's draw list with the pixels of its
 * picture. Check walks the list twice: the first pass turns quads into numbered boxes, the second
 * takes each text run, trims what later quads cover and samples the pixels left for the fill and
 * for the text's own colour. A command's number tells what is drawn above what, so both passes
 * must count the same commands. Ratio follows the WCAG contrast formula, and Describe words a
 * finding for a test message.
 */
#include "gallery/TextContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <variant>

#include "engine/ui/FontMetrics.h"
#include "gallery/GalleryFixture.h"

namespace {

// Undoes the sRGB curve, as luminance has to be summed in linear light: a channel of 0.5 becomes
// about 0.214.
float Linear(float channel) {
  return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

float Luminance(eng::Color c) {
  return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the UTF-8 sequence, and the mask below keeps its payload
    // bits. For E4 B8 BB the length is 3 and the mask 0x0F, so 4, then 0x138, then 0x4E3B.
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? b : b & (0x3F >> (length - 1));
    // The size check keeps a sequence cut short by the end of the string from reading past it.
    for (int k = 1; k < length && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(cp);
    i += std::size_t(length);
  }
  return out;
}

struct Box {
  float left, top, right, bottom;  // picture pixels from the top-left
};

// The run's origin is the top left of its line with y up, while picture rows count down: at a
// height of 1920, an origin y of 1800 gives top 120. Advances are summed in font units and scaled
// to pixels at the end.
Box LineBox(const eng::DrawText& run, int pictureHeight) {
  const eng::FontMetrics& metrics = eng::FontMetrics::Current();
  float width = 0;
  for (char32_t cp : CodePoints(run.text)) width += metrics.Advance(cp, run.fontSize, run.bold);
  const float height = metrics.LineHeight(run.fontSize, run.bold);
  const float top = float(pictureHeight) - run.origin.y;
  return {run.origin.x, top, run.origin.x + width * run.pixelScale, top + height * run.pixelScale};
}

bool Near(eng::Color a, eng::Color b, float tolerance) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
         std::fabs(a.b - b.b) <= tolerance;
}

}  // namespace

float TextContrast::Ratio(eng::Color a, eng::Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  // The 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21. The order of
  // the arguments does not matter.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<TextContrast::Finding> TextContrast::Check(const eng::DrawList& list,
                                                       const GalleryPicture& picture,
                                                       float layoutScale) {
  std::vector<Finding> findings;
  // Opaque quads of every screen-space batch in drawing order, to tell a covered run.
  std::vector<std::pair<std::size_t, Box>> quads;
  std::vector<std::pair<std::size_t, Box>> veils;  // translucent: dims, toasts fading
  std::size_t order = 0;
  for (const eng::DrawBatch& batch : list.batches) {
    if (batch.worldSpace) continue;
    const eng::DrawQuad* last = nullptr;
    for (const eng::DrawCommand& command : batch.commands) {
      ++order;
      const auto* q = std::get_if<eng::DrawQuad>(&command);
      const eng::DrawQuad* previous = last;
      // Becomes null after anything but a quad, so a text or clip command between two quads keeps
      // them from being joined.
      last = q;
      if (q && q->color.a >= 0.05f) {
        float l = q->corners[0].x, r = l, lo = q->corners[0].y, hi = lo;
        for (const eng::Vector2& c : q->corners) {
          l = std::min(l, c.x);
          r = std::max(r, c.x);
          lo = std::min(lo, c.y);
          hi = std::max(hi, c.y);
        }
        Box box{l, float(picture.height) - hi, r, float(picture.height) - lo};
        // Only opaque quads can trim or cover a run; a translucent one changes its colours, so it
        // is kept apart.
        auto& into = q->color.a >= 0.99f ? quads : veils;
        // The pieces of one sliced image come one after another, touching: they cover as one.
        const Box* b = into.empty() ? nullptr : &into.back().second;
        if (previous && b && into.back().first == order - 1 && b->left <= box.right + 1 &&
            box.left <= b->right + 1 && b->top <= box.bottom + 1 && box.top <= b->bottom + 1) {
          box = {std::min(b->left, box.left), std::min(b->top, box.top),
                 std::max(b->right, box.right), std::max(b->bottom, box.bottom)};
          // The joined box takes the newest number so that the next piece can join too: nine
          // touching pieces numbered 11 to 19 end as one box numbered 19.
          into.back() = {order, box};
        } else {
          into.push_back({order, box});
        }
      }
    }
  }
  // What of the box no later quad covers: quads across its whole width cut it from the top or
  // the bottom; false when too little is left to read.
  const auto uncovered = [&](std::size_t run, Box& box) {
    // Less than half of a line left shows no readable text.
    const float minimum = std::max(4.f, (box.bottom - box.top) * 0.6f);
    // Repeated because quads are listed in drawing order, not by position. With a line from 100 to
    // 140, a quad from 104 to 110 cuts nothing until a later one from 90 to 105 has moved the top
    // to 105; the next round then moves it to 110. Moves of half a pixel or less do not ask for
    // another round.
    for (bool changed = true; changed;) {
      changed = false;
      for (const auto& [at, q] : quads) {
        if (at <= run) continue;
        // Partly behind something drawn later (a third of its box or more): covered.
        const float w = std::min(q.right, box.right) - std::max(q.left, box.left);
        const float h = std::min(q.bottom, box.bottom) - std::max(q.top, box.top);
        if (w > 0 && h > 0 && w * h * 3 >= (box.right - box.left) * (box.bottom - box.top))
          return false;
        // A quad may fall 8 pixels short at either side and still cut the line; a narrower one
        // counts only through the area test above.
        if (q.left > box.left + 8 || q.right < box.right - 8) continue;
        if (q.top <= box.top + 1 && q.bottom > box.top) {
          changed = changed || q.bottom > box.top + 0.5f;
          box.top = std::max(box.top, q.bottom);
        } else if (q.bottom >= box.bottom - 1 && q.top < box.bottom) {
          changed = changed || q.top < box.bottom - 0.5f;
          box.bottom = std::min(box.bottom, q.top);
        }
        if (box.bottom - box.top < minimum) return false;
      }
    }
    return true;
  };
  // Starts again from zero, skipping the same world-space batches, so a run's number compares
  // directly with the quads' numbers.
  order = 0;
  for (const eng::DrawBatch& batch : list.batches) {
    if (batch.worldSpace) continue;
    std::vector<const eng::DrawText*> runs;
    std::vector<std::size_t> orders;
    std::vector<eng::Rect> clips;  // the clip in force at each run (screen pixels, y up)
    std::vector<eng::Rect> stack;
    for (const eng::DrawCommand& command : batch.commands) {
      ++order;
      if (const auto* push = std::get_if<eng::DrawPushClip>(&command)) {
        const eng::Rect& r = push->rect;
        // Each entry is already cut to the one below it, so the top of the stack is the whole clip
        // in force.
        stack.push_back(stack.empty()
                            ? r
                            : eng::Rect::MinMaxRect(std::max(r.xMin(), stack.back().xMin()),
                                                    std::max(r.yMin(), stack.back().yMin()),
                                                    std::min(r.xMax(), stack.back().xMax()),
                                                    std::min(r.yMax(), stack.back().yMax())));
      } else if (std::holds_alternative<eng::DrawPopClip>(command)) {
        if (!stack.empty()) stack.pop_back();
      } else if (const auto* run = std::get_if<eng::DrawText>(&command)) {
        runs.push_back(run);
        orders.push_back(order);
        clips.push_back(stack.empty() ? eng::Rect(0, 0, float(picture.width), float(picture.height))
                                      : stack.back());
      }
    }
    // Runs are judged only after the batch is gathered, because the shadow test looks ahead to
    // later ones.
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const eng::DrawText& run = *runs[i];
      // Runs fading in or out, and turned ones, are left out.
      if (run.color.a < 0.8f || std::fabs(run.axisX.y) > 0.01f) continue;
      Box box = LineBox(run, picture.height);
      // Trims the box in place, so a veil over a part already covered does not count below.
      if (!uncovered(orders[i], box)) continue;
      if (std::any_of(veils.begin(), veils.end(), [&](const auto& v) {
            return v.first > orders[i] && v.second.left < box.right && v.second.right > box.left &&
                   v.second.top < box.bottom && v.second.bottom > box.top;
          }))
        continue;
      // Shadows and outlines: the same text drawn again a little way off, later.
      const float reach = run.fontSize * run.pixelScale * 0.15f;
      bool underlay = false;
      // Only later copies are searched, so the last one drawn is the one measured. Text 40 pixels
      // high allows a shift of 6.
      for (std::size_t j = i + 1; j < runs.size() && !underlay; ++j)
        underlay = runs[j]->text == run.text &&
                   std::fabs(runs[j]->origin.x - run.origin.x) <= reach &&
                   std::fabs(runs[j]->origin.y - run.origin.y) <= reach;
      if (underlay) continue;
      const eng::Rect& clip = clips[i];
      box.left = std::max({box.left, clip.x, 0.f});
      box.right = std::min({box.right, clip.x + clip.width, float(picture.width)});
      // The clip's y points up, so its upper edge is y + height. Cutting to the picture as well
      // keeps the pixel reads below in range.
      box.top = std::max({box.top, float(picture.height) - (clip.y + clip.height), 0.f});
      box.bottom = std::min({box.bottom, float(picture.height) - clip.y, float(picture.height)});
      // Rounding inward keeps pixels that lie only partly in the box out of the sample.
      const int l = int(std::ceil(box.left)), r = int(std::floor(box.right));
      const int t = int(std::ceil(box.top)), b = int(std::floor(box.bottom));
      // At least 16 pixels remain past this point, so the colour count is not empty and the
      // average below does not divide by zero.
      if (r - l < 4 || b - t < 4) continue;
      // The fill: the commonest colour of the box, to 16 levels a channel.
      std::map<int, int> counts;
      for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
          const eng::Color c = picture.At(x, y);
          // The factor 15.99 keeps a full channel at 15; 16 would spill into the next channel's
          // four bits. Red 1, green 0.5, blue 0 gives 0xF70.
          ++counts[int(c.r * 15.99f) << 8 | int(c.g * 15.99f) << 4 | int(c.b * 15.99f)];
        }
      const int mode =
          std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& c) {
            return a.second < c.second;
          })->first;
      float fr = 0, fg = 0, fb = 0;
      int n = 0, shown = 0;
      for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
          const eng::Color c = picture.At(x, y);
          // Averages the real colours in the winning group, so the fill is not rounded to 16
          // levels. The key must be computed exactly as in the count above.
          if ((int(c.r * 15.99f) << 8 | int(c.g * 15.99f) << 4 | int(c.b * 15.99f)) != mode)
            continue;
          fr += c.r;
          fg += c.g;
          fb += c.b;
          ++n;
        }
      const eng::Color fill(fr / float(n), fg / float(n), fb / float(n), 1);
      const float a = run.color.a;
      const eng::Color text(run.color.r * a + fill.r * (1 - a), run.color.g * a + fill.g * (1 - a),
                            run.color.b * a + fill.b * (1 - a), 1);
      for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
          if (Near(picture.At(x, y), text, 0.08f)) ++shown;
      // A box of 300 by 40 needs 60 matching pixels, a very small one at least 3.
      if (shown < std::max(3, (r - l) * (b - t) / 200)) continue;
      // Back to reference units, so the large-text limits do not depend on the picture's
      // resolution.
      const float size = run.fontSize * run.pixelScale / std::max(layoutScale, 0.01f);
      const bool large = size >= 63.f || (run.bold && size >= 49.f);
      const float needed = large ? 3.f : 4.5f;
      const float ratio = Ratio(text, fill);
      // The slack lets rounding pass: 4.49 is accepted where 4.5 is needed.
      if (ratio + 0.02f >= needed) continue;
      // The position is the corner of the part measured, after trimming and clipping.
      findings.push_back({run.text, text, fill, ratio, needed, l, t});
    }
  }
  return findings;
}

std::string TextContrast::Describe(const Finding& f) {
  char buffer[256];
  // Adding 0.5 rounds a channel to the nearest byte, so 0.5 prints as 80. The output is bounded by
  // the buffer.
  std::snprintf(buffer, sizeof buffer,
                "\"%s\" at (%d, %d): text #%02X%02X%02X on #%02X%02X%02X, %.2f:1 (needs %.1f:1)",
                f.text.c_str(), f.left, f.top, int(f.color.r * 255 + 0.5f),
                int(f.color.g * 255 + 0.5f), int(f.color.b * 255 + 0.5f),
                int(f.fill.r * 255 + 0.5f), int(f.fill.g * 255 + 0.5f), int(f.fill.b * 255 + 0.5f),
                f.ratio, f.needed);
  return buffer;
}
