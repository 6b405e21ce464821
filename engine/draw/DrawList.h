#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"

namespace eng {

// Backend-neutral output of the UI: every frame each canvas turns its visible graphics into
// commands that a backend replays in order (later commands draw above earlier ones).
//
// Coordinates: screen-space batches are in screen pixels, origin bottom-left, y up (the same
// convention as pointer input). World-space batches are in world units; the backend maps them
// through its camera and interleaves them with sprites by sorting order.
//
// Colours are straight (not premultiplied) alpha and already include tint, button colour
// multiplier and canvas-group alpha.

// Texture ids belong to the backend (see engine/draw/Texture.h); 0 is the plain white texture.
using DrawTextureId = std::uint32_t;

// A convex quad. Corners go bottom-left, top-left, top-right, bottom-right of the source
// rectangle; after rotation they may point anywhere. A triangle repeats its last corner.
struct DrawQuad {
  Vector2 corners[4];
  Vector2 uv[4];  // normalised texture coordinates, (0,0) = bottom-left of the texture
  Color color;
  DrawTextureId texture = 0;
  float dissolveAmount = 0;  // 0 intact .. 1 gone, from a material with _DissolveAmount

  bool operator==(const DrawQuad&) const = default;
};

// One run of text of a single colour on a single line, already cut to the visible-character
// limit and free of markup. The backend renders `text` at fontSize * pixelScale pixels and lays
// the glyphs out along axisX from origin, with the line box extending along -axisY.
struct DrawText {
  std::string text;    // UTF-8, no markup
  float fontSize = 0;  // layout units
  bool bold = false;
  Color color;
  Vector2 origin;        // top-left corner of the run's line box
  Vector2 axisX;         // displacement of one layout unit to the right along the line
  Vector2 axisY;         // displacement of one layout unit upwards (perpendicular to axisX)
  float pixelScale = 1;  // |axisX|: size multiplier for crisp glyphs

  bool operator==(const DrawText&) const = default;
};

// Clipping: commands between PushClip and the matching PopClip are cut to the intersection of
// every rectangle pushed so far (axis-aligned, same space as the batch).
struct DrawPushClip {
  Rect rect;
  bool operator==(const DrawPushClip&) const = default;
};
struct DrawPopClip {
  bool operator==(const DrawPopClip&) const = default;
};

using DrawCommand = std::variant<DrawQuad, DrawText, DrawPushClip, DrawPopClip>;

struct DrawBatch {
  bool worldSpace = false;
  int sortingOrder = 0;      // overlays: canvas sort order; world: renderer sorting order
  std::string sortingLayer;  // world-space only; empty = default layer
  std::vector<DrawCommand> commands;

  bool operator==(const DrawBatch&) const = default;
};

// Batches of screen-space canvases come in ascending sort order (ties in creation order) and are
// drawn after the world; world-space batches are listed in the same way. Lists compare equal when
// they would draw the same picture from the same textures (backends skip such frames).
struct DrawList {
  std::vector<DrawBatch> batches;

  bool operator==(const DrawList&) const = default;

  void Clear() { batches.clear(); }
  std::size_t CommandCount() const {
    std::size_t n = 0;
    for (const auto& b : batches) n += b.commands.size();
    return n;
  }
};

}  // namespace eng
