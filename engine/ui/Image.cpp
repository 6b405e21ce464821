/*
 * Turns a sprite, or a plain rectangle when there is none, into quads. Draw settles the rectangle
 * and colour, then picks by type: one quad, a nine-part grid, a cropped bar or a radial fan. A
 * sprite that reports a solid centre takes a separate path that replaces much of the grid with
 * plain fills. The filled paths measure texture coordinates against the full rectangle, so a
 * partial fill cuts the image off and doesn't squeeze it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

struct UvRect {
  Vector2 min{0, 0};
  Vector2 max{1, 1};
};

UvRect UvOf(const std::shared_ptr<Sprite>& sprite) {
  if (!sprite) return {};
  return {sprite->UvMin(), sprite->UvMax()};
}

// Maps a point of r to the matching texture coordinate; a side of zero length maps to the minimum,
// avoiding a division by zero.
Vector2 LerpUv(const UvRect& uv, Rect r, Vector2 p) {
  const float tx = r.width != 0 ? (p.x - r.x) / r.width : 0;
  const float ty = r.height != 0 ? (p.y - r.y) / r.height : 0;
  return {uv.min.x + (uv.max.x - uv.min.x) * tx, uv.min.y + (uv.max.y - uv.min.y) * ty};
}

// Shrinks r to the sprite's aspect ratio, centred in it.
Rect FitAspect(Rect r, const std::shared_ptr<Sprite>& sprite) {
  // Heights of zero or less would break the divisions below, so the rectangle stays as it is.
  if (!sprite || sprite->GetRect().height <= 0 || r.height <= 0) return r;
  const float spriteAspect = sprite->GetRect().width / sprite->GetRect().height;
  const float rectAspect = r.width / r.height;
  if (spriteAspect > rectAspect) {
    // The sprite is relatively wider, so width is the limit: 200x100 in a 100x100 rectangle gives
    // height 50, moved up by 25.
    const float h = r.width / spriteAspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
  }
  const float w = r.height * spriteAspect;
  return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
}

}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite_ == sprite) return;
  sprite_ = std::move(sprite);
  // The preferred sizes come from the sprite, so a new one changes layout input; setting the same
  // sprite again costs nothing.
  MarkLayoutDirty();
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  RectTransform* rect = GetRectTransform();
  if (!rect) return;
  // The max anchor moves onto the min before the sprite's size is written, so the rectangle no
  // longer stretches between two anchors.
  rect->SetAnchorMax(rect->AnchorMin());
  rect->SetSizeDelta(sprite_->GetRect().Size());
}

float Image::PreferredWidth() const { return sprite_ ? sprite_->GetRect().width : 0; }

float Image::PreferredHeight() const { return sprite_ ? sprite_->GetRect().height : 0; }

void Image::Draw(const Affine2D& m, float groupAlpha, std::vector<DrawCommand>& out) const {
  const RectTransform* rect = GetRectTransform();
  if (!rect) return;
  Rect r = rect->GetRect();
  const Color c = DrawnColor(groupAlpha);
  // A fully transparent image adds no commands.
  if (c.a <= 0) return;
  if (preserveAspect_ && (type_ == Type::Simple || type_ == Type::Filled))
    r = FitAspect(r, sprite_);
  const DrawTextureId texture = sprite_ ? sprite_->TextureId() : 0;
  switch (type_) {
    case Type::Sliced:
      // Without borders there is nothing to slice, so the image falls through to the single quad.
      if (sprite_ && !sprite_->Border().IsZero()) {
        DrawSliced(m, r, c, out);
        return;
      }
      break;
    case Type::Filled:
      DrawFilled(m, r, c, out);
      return;
    case Type::Simple:
    case Type::Tiled:
      break;
  }
  const UvRect uv = UvOf(sprite_);
  AddQuad(m, r.Min(), r.Max(), uv.min, uv.max, c, texture, out);
}

void Image::DrawSliced(const Affine2D& m, Rect r, Color c, std::vector<DrawCommand>& out) const {
  const SpriteBorder& b = sprite_->Border();
  const Rect sr = sprite_->GetRect();
  const UvRect uv = UvOf(sprite_);
  // Texture coordinates per sprite unit, which convert border widths into texture offsets.
  const float du = sr.width > 0 ? (uv.max.x - uv.min.x) / sr.width : 0;
  const float dv = sr.height > 0 ? (uv.max.y - uv.min.y) / sr.height : 0;
  // Borders shrink together when the rectangle is smaller than both of them.
  const float sx =
      (b.left + b.right) > r.width && (b.left + b.right) > 0 ? r.width / (b.left + b.right) : 1.0f;
  const float sy = (b.bottom + b.top) > r.height && (b.bottom + b.top) > 0
                       ? r.height / (b.bottom + b.top)
                       : 1.0f;
  // Grid lines of the three columns. Borders of 20 + 20 in a width of 20 give sx 0.5 and lines at
  // 0, 10, 10, 20, leaving the middle column empty. The texture lines aren't scaled by sx, so a
  // shrunken border still shows all of its artwork.
  const float xs[4] = {r.xMin(), r.xMin() + b.left * sx, r.xMax() - b.right * sx, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b.bottom * sy, r.yMax() - b.top * sy, r.yMax()};
  const float us[4] = {uv.min.x, uv.min.x + b.left * du, uv.max.x - b.right * du, uv.max.x};
  const float vs[4] = {uv.min.y, uv.min.y + b.bottom * dv, uv.max.y - b.top * dv, uv.max.y};
  Color center;
  SpriteBorder solid;
  if (sprite_->SolidCenter(center, &solid)) {
    // The depths are scaled like the borders, once into rectangle space and once into texture
    // space, so strips and their artwork stay matched.
    DrawSlicedSolid(
        m, xs, ys, us, vs, {solid.left * sx, solid.bottom * sy, solid.right * sx, solid.top * sy},
        {solid.left * du, solid.bottom * dv, solid.right * du, solid.top * dv}, c, c * center, out);
    return;
  }
  for (int yi = 0; yi < 3; ++yi) {
    for (int xi = 0; xi < 3; ++xi) {
      if (xs[xi + 1] - xs[xi] <= 0 || ys[yi + 1] - ys[yi] <= 0) continue;
      AddQuad(m, {xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, {us[xi], vs[yi]},
              {us[xi + 1], vs[yi + 1]}, c, sprite_->TextureId(), out);
    }
  }
}

void Image::DrawSlicedSolid(const Affine2D& m, const float* xs, const float* ys, const float* us,
                            const float* vs, SpriteBorder depth, SpriteBorder uvDepth, Color c,
                            Color fill, std::vector<DrawCommand>& out) const {
  const DrawTextureId texture = sprite_->TextureId();
  auto piece = [&](Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax) {
    if (max.x - min.x <= 0 || max.y - min.y <= 0) return;
    AddQuad(m, min, max, uvMin, uvMax, c, texture, out);
  };
  // Uses texture 0 and the fill colour, so the sprite isn't sampled here.
  auto plain = [&](Vector2 min, Vector2 max) {
    if (max.x - min.x <= 0 || max.y - min.y <= 0) return;
    AddQuad(m, min, max, {0, 0}, {1, 1}, fill, 0, out);
  };
  // Corners whole, edge strips only as deep as they differ from the fill, the rest one cross of
  // plain fills: the same picture with far less texture sampling.
  const float l = xs[0] + depth.left, r = xs[3] - depth.right;
  // These bounds are where the edge strips end and the fill begins. With a left border of 20 and a
  // depth of 4, the strip covers 0 to 4 and the fill starts at 4. A strip as deep as its border
  // leaves an empty fill, which is dropped.
  const float b = ys[0] + depth.bottom, t = ys[3] - depth.top;
  piece({xs[0], ys[0]}, {xs[1], ys[1]}, {us[0], vs[0]}, {us[1], vs[1]});
  piece({xs[1], ys[0]}, {xs[2], b}, {us[1], vs[0]}, {us[2], vs[0] + uvDepth.bottom});
  plain({xs[1], b}, {xs[2], ys[1]});
  piece({xs[2], ys[0]}, {xs[3], ys[1]}, {us[2], vs[0]}, {us[3], vs[1]});
  piece({xs[0], ys[1]}, {l, ys[2]}, {us[0], vs[1]}, {us[0] + uvDepth.left, vs[2]});
  // The middle row's fill reaches from strip to strip, while the bottom and top fills stay between
  // the corners, so the pieces don't overlap.
  plain({l, ys[1]}, {r, ys[2]});
  piece({r, ys[1]}, {xs[3], ys[2]}, {us[3] - uvDepth.right, vs[1]}, {us[3], vs[2]});
  piece({xs[0], ys[2]}, {xs[1], ys[3]}, {us[0], vs[2]}, {us[1], vs[3]});
  plain({xs[1], ys[2]}, {xs[2], t});
  piece({xs[1], t}, {xs[2], ys[3]}, {us[1], vs[3] - uvDepth.top}, {us[2], vs[3]});
  piece({xs[2], ys[2]}, {xs[3], ys[3]}, {us[2], vs[2]}, {us[3], vs[3]});
}

void Image::DrawFilled(const Affine2D& m, Rect r, Color c, std::vector<DrawCommand>& out) const {
  if (fillAmount_ <= 0) return;
  const UvRect uv = UvOf(sprite_);
  const DrawTextureId texture = sprite_ ? sprite_->TextureId() : 0;
  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    Vector2 min = r.Min(), max = r.Max();
    if (fillMethod_ == FillMethod::Horizontal) {
      const float w = r.width * fillAmount_;
      // Origin 1 fills from the right, or from the top when vertical; other values start at the
      // opposite side.
      if (fillOrigin_ == 1) {
        min.x = max.x - w;
      } else {
        max.x = min.x + w;
      }
    } else {
      const float h = r.height * fillAmount_;
      if (fillOrigin_ == 1) {
        min.y = max.y - h;
      } else {
        max.y = min.y + h;
      }
    }
    // A fill of 0.25 on a width of 200 from the left draws 50 units with the first quarter of the
    // texture.
    AddQuad(m, min, max, LerpUv(uv, r, min), LerpUv(uv, r, max), c, texture, out);
    return;
  }
  DrawRadial(m, r, c, out);
}

void Image::DrawRadial(const Affine2D& m, Rect r, Color c, std::vector<DrawCommand>& out) const {
  // The filled sector is a fan around its centre; the rim is sampled finely enough for round
  // sweeps and clamped to the rectangle.
  Vector2 centre;
  float startDegrees = 0;
  float sweep = 0;
  // Wraps any origin into 0 to 3, negatives included (-1 becomes 3), so it can index the tables.
  const int origin = ((fillOrigin_ % 4) + 4) % 4;
  switch (fillMethod_) {
    case FillMethod::Radial90: {
      static constexpr float kCornerStart[4] = {0, 270, 180, 90};
      // The pivot is a corner and the 90 degrees open into the rectangle: origin 2 is the upper
      // right corner, sweeping from 180 to 270.
      centre = {origin == 2 || origin == 3 ? r.xMax() : r.xMin(),
                origin == 1 || origin == 2 ? r.yMax() : r.yMin()};
      startDegrees = kCornerStart[origin];
      sweep = 90;
      // A clockwise fill runs backwards from the far end of the same quarter.
      if (fillClockwise_) startDegrees += 90;
      break;
    }
    case FillMethod::Radial180: {
      static constexpr float kEdgeStart[4] = {0, 90, 180, 270};
      const Vector2 mid = r.Center();
      const Vector2 edges[4] = {
          {mid.x, r.yMin()}, {r.xMin(), mid.y}, {mid.x, r.yMax()}, {r.xMax(), mid.y}};
      centre = edges[origin];
      startDegrees = kEdgeStart[origin];
      sweep = 180;
      if (fillClockwise_) startDegrees += 180;
      break;
    }
    default: {
      static constexpr float kEdgeStart[4] = {270, 180, 90, 0};
      centre = r.Center();
      startDegrees = kEdgeStart[origin];
      sweep = 360;
      break;
    }
  }
  const float filled = sweep * fillAmount_;
  const float direction = fillClockwise_ ? -1.0f : 1.0f;
  // Steps of at most 10 degrees: a fill of 45 degrees takes 5 steps of 9.
  const int steps = std::max(1, static_cast<int>(std::ceil(filled / 10.0f)));
  // Longer than the distance from the centre to any corner, so the edges below set the limit.
  const float reach = std::max(r.width, r.height) * 2.0f;
  auto rim = [&](float degrees) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const Vector2 dir{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
    // Walk from the centre to where the ray leaves the rectangle.
    float t = reach;
    // The small threshold ignores rounding noise in rays along an edge. At 180 degrees from an
    // upper right corner, a tiny positive dir.y would otherwise give t = 0 and collapse the ray
    // onto the centre.
    if (dir.x > 1e-6f) t = std::min(t, (r.xMax() - centre.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, (r.xMin() - centre.x) / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (r.yMax() - centre.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, (r.yMin() - centre.y) / dir.y);
    return centre + dir * std::max(t, 0.0f);
  };
  // Sample angles (relative to the start, along the fill direction): even steps plus the
  // rectangle's corners, so the fan never cuts a corner off.
  std::vector<float> samples;
  for (int i = 0; i <= steps; ++i) samples.push_back(filled * static_cast<float>(i) / steps);
  const Vector2 corners[4] = {r.Min(), {r.xMin(), r.yMax()}, r.Max(), {r.xMax(), r.yMin()}};
  for (const Vector2& corner : corners) {
    const Vector2 d = corner - centre;
    // A corner that is the pivot itself has no direction.
    if (d.SqrMagnitude() < 1e-10f) continue;
    const float degrees = static_cast<float>(std::atan2(d.y, d.x) * 180.0 / 3.14159265358979323846);
    float rel = std::fmod(direction * (degrees - startDegrees), 360.0f);
    // fmod keeps the sign of its input, so negative angles are moved into 0 to 360.
    if (rel < 0) rel += 360.0f;
    // The ends are already sampled, so only corners strictly inside are added. In a full quarter
    // of a square the corner lies at 45, between the steps 40 and 50, whose straight edge would
    // miss it.
    if (rel > 0 && rel < filled) samples.push_back(rel);
  }
  // The fan joins neighbouring samples, so added corners must be sorted into place.
  std::sort(samples.begin(), samples.end());
  const UvRect uv = UvOf(sprite_);
  const DrawTextureId texture = sprite_ ? sprite_->TextureId() : 0;
  Vector2 previous = rim(startDegrees);
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const Vector2 next = rim(startDegrees + direction * samples[i]);
    DrawQuad q;
    // Repeating the last point folds the quad into a triangle.
    const Vector2 pts[4] = {centre, previous, next, next};
    for (int k = 0; k < 4; ++k) {
      q.corners[k] = m.Apply(pts[k]);
      q.uv[k] = LerpUv(uv, r, pts[k]);
    }
    q.color = c;
    q.texture = texture;
    q.dissolveAmount = DissolveAmount();
    out.emplace_back(q);
    previous = next;
  }
}

}  // namespace eng
