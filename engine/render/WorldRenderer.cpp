/*
 * Gathers enabled renderers and world-space UI batches into one list, sorts it, and expands the
 * entries into screen-pixel commands appended to out. Build picks the Append method by type;
 * sprites become one quad, nine slices or a grid of dissolve cells, while lines and trails work
 * out a width and colour per point and share Strip. The methods keep no state between calls.
 * Nothing here clears out, so a caller reusing it must empty it first.
 */
#include "engine/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/draw/Material.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace eng {

namespace {

Vector2 ToScreen(const Camera& camera, Vector3 world) {
  const Vector3 s = camera.WorldToScreenPoint(world);
  return {s.x, s.y};
}

Vector2 Lerp2(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }

// A sub-rectangle of a quad given in its own (u, v) fractions (the quad may be rotated), showing
// the texture rectangle uvLo..uvHi.
DrawQuad SubQuad(const Vector2 c[4], float u0, float v0, float u1, float v1, Vector2 uvLo,
                 Vector2 uvHi, Color color, DrawTextureId texture) {
  // Corners: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
  auto at = [&](float u, float v) {
    // Blending along the bottom and top edges first, then between them, keeps the piece in place
    // on a rotated or flipped quad.
    const Vector2 bottom = Lerp2(c[0], c[3], u);
    const Vector2 top = Lerp2(c[1], c[2], u);
    return Lerp2(bottom, top, v);
  };
  DrawQuad q;
  q.corners[0] = at(u0, v0);
  q.corners[1] = at(u0, v1);
  q.corners[2] = at(u1, v1);
  q.corners[3] = at(u1, v0);
  q.uv[0] = uvLo;
  q.uv[1] = {uvLo.x, uvHi.y};
  q.uv[2] = uvHi;
  q.uv[3] = {uvHi.x, uvLo.y};
  q.color = color;
  q.texture = texture;
  return q;
}

// Emits one cell with the renderer's flash applied.
void EmitCell(const DrawQuad& base, float flash, Color flashColor, std::vector<WorldCommand>& out) {
  if (flash <= 0) {
    out.push_back(WorldQuad{base, false, false});
    return;
  }
  DrawQuad tinted = base;
  const float keep = 1.0f - flash;
  // A flash of 0.25 on alpha 0.8 draws the cell at 0.75 of its colour, then adds an overlay in the
  // flash colour with alpha 0.8 * 0.25 = 0.2.
  tinted.color = Color(base.color.r * keep, base.color.g * keep, base.color.b * keep, base.color.a);
  out.push_back(WorldQuad{tinted, false, false});
  DrawQuad overlay = base;
  overlay.color = Color(flashColor.r, flashColor.g, flashColor.b, base.color.a * flash);
  out.push_back(WorldQuad{overlay, true, true});
}

// Turns a polyline into a ribbon. widths and colors must hold one entry per point, since they are
// indexed alongside points.
void Strip(const std::vector<Vector3>& points, const std::vector<float>& widths,
           const std::vector<Color>& colors, const Camera& camera, std::vector<WorldCommand>& out) {
  if (points.size() < 2) return;
  const float ppu = camera.PixelsPerUnit();
  std::vector<Vector2> left(points.size()), right(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    // The direction at a point runs from its previous to its next neighbour, which evens out the
    // bend at a joint; an end point stands in for its own missing neighbour.
    const Vector3 prev = points[i == 0 ? 0 : i - 1];
    const Vector3 next = points[i + 1 < points.size() ? i + 1 : i];
    Vector2 dir = Vector2{next.x - prev.x, next.y - prev.y}.Normalized();
    // Coinciding neighbours give no direction; without a fallback the normal would be zero and the
    // ribbon would pinch to nothing there.
    if (dir == Vector2{}) dir = {1, 0};
    const Vector2 normal{-dir.y, dir.x};
    const Vector2 c = ToScreen(camera, points[i]);
    const float half = widths[i] * 0.5f * ppu;
    left[i] = c + normal * half;
    right[i] = c - normal * half;
  }
  // Neighbouring quads share the left and right points of their joint, so the ribbon has no gaps;
  // n points give n - 1 quads.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    DrawQuad q;
    q.corners[0] = right[i];
    q.corners[1] = left[i];
    q.corners[2] = left[i + 1];
    q.corners[3] = right[i + 1];
    q.uv[0] = {0, 0};
    q.uv[1] = {0, 1};
    q.uv[2] = {1, 1};
    q.uv[3] = {1, 0};
    // One colour per segment: the average of its ends.
    q.color = Color::Lerp(colors[i], colors[i + 1], 0.5f);
    q.texture = 0;
    out.push_back(WorldQuad{q, false, false});
  }
}

}  // namespace

float WorldRenderer::DissolveNoise(int cellX, int cellY, float noiseScale) {
  // The scale is rounded to sixteenths and kept at 1 or more: 1.0 gives 16 and 0.01 gives 1. It
  // only changes the hash, not the size of a cell.
  const int scale = std::max(1, int(std::lround(std::fabs(noiseScale) * 16.0f)));
  // The value depends on nothing but the cell and the scale, so a cell does not flicker from frame
  // to frame. Unsigned arithmetic makes the overflow well defined.
  std::uint32_t h = std::uint32_t(cellX) * 73856093u ^ std::uint32_t(cellY) * 19349663u ^
                    std::uint32_t(scale) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The low 24 bits fit a float exactly, so the largest result, 16777215 / 16777216, stays below
  // 1.
  return float(h & 0xFFFFFFu) / float(0x1000000u);
}

void WorldRenderer::AppendSprite(const SpriteRenderer& r, const Camera& camera,
                                 std::vector<WorldCommand>& out) {
  const auto& sprite = r.GetSprite();
  if (!sprite) return;
  const Color color = r.GetColor();
  if (color.a <= 0) return;
  const auto& material = r.SharedMaterial();
  auto value = [&](std::string_view name) {
    // A missing material or property reads as 0, which switches the flash and dissolve off.
    return material && material->HasProperty(name) ? r.EffectiveFloat(name) : 0.0f;
  };
  const float flash = std::clamp(value(Material::kFlashAmount), 0.0f, 1.0f);
  const Color flashColor = r.EffectiveColor(Material::kFlashColor, Color::White());
  const float dissolve = std::clamp(value(Material::kDissolveAmount), 0.0f, 1.0f);
  // Noise stays below 1, so no cell would survive; leaving now skips the work.
  if (dissolve >= 1.0f) return;

  Vector3 world[4];
  r.WorldCorners(world);
  Vector2 c[4];
  for (int i = 0; i < 4; ++i) c[i] = ToScreen(camera, world[i]);
  const Vector2 uvMin = sprite->UvMin(), uvMax = sprite->UvMax();
  const DrawTextureId tex = sprite->TextureId();

  // Slices in (u, v) fractions of the drawn rect and of the sprite's texture rect.
  std::vector<float> us{0, 1}, vs{0, 1}, tus{0, 1}, tvs{0, 1};
  const SpriteBorder& b = sprite->Border();
  if (r.DrawMode() == SpriteDrawMode::Sliced && !b.IsZero()) {
    const Vector2 size = r.Size();
    const float ppu = sprite->PixelsPerUnit();
    const Rect& rect = sprite->GetRect();
    // Borders are in sprite pixels; dividing by pixels per unit puts them in the same local units
    // as the drawn size.
    float l = b.left / ppu, rr = b.right / ppu, bo = b.bottom / ppu, t = b.top / ppu;
    // Borders shrink together when the drawn size is smaller than both of them.
    const float sx =
        (l + rr) > std::fabs(size.x) && (l + rr) > 0 ? std::fabs(size.x) / (l + rr) : 1;
    // With borders of 0.1 and 0.1 in a height of 0.1, sy is 0.5, so both cuts land at 0.5 and the
    // middle row has no height.
    const float sy =
        (bo + t) > std::fabs(size.y) && (bo + t) > 0 ? std::fabs(size.y) / (bo + t) : 1;
    l *= sx, rr *= sx, bo *= sy, t *= sy;
    // The small floor avoids division by zero for a sprite drawn with no width or height.
    const float w = std::max(std::fabs(size.x), 1e-6f), h = std::max(std::fabs(size.y), 1e-6f);
    // Borders of 9 px on a 20 px sprite at 100 px per unit, drawn 0.5 units wide, cut at 0.18 and
    // 0.82 of the drawn width but at 0.45 and 0.55 of the texture rect.
    us = {0, l / w, 1 - rr / w, 1};
    vs = {0, bo / h, 1 - t / h, 1};
    tus = {0, b.left / rect.width, 1 - b.right / rect.width, 1};
    tvs = {0, b.bottom / rect.height, 1 - b.top / rect.height, 1};
  }

  const Color edgeColor = r.EffectiveColor(Material::kDissolveEdgeColor, Color::White());
  const float edgeWidth = std::max(0.0f, value(Material::kDissolveEdgeWidth));
  const float noiseScale = r.EffectiveFloat(Material::kDissolveNoiseScale, 1.0f);
  for (size_t iy = 0; iy + 1 < vs.size(); ++iy) {
    for (size_t ix = 0; ix + 1 < us.size(); ++ix) {
      const Vector2 tmin{uvMin.x + (uvMax.x - uvMin.x) * tus[ix],
                         uvMin.y + (uvMax.y - uvMin.y) * tvs[iy]};
      const Vector2 tmax{uvMin.x + (uvMax.x - uvMin.x) * tus[ix + 1],
                         uvMin.y + (uvMax.y - uvMin.y) * tvs[iy + 1]};
      if (dissolve <= 0) {
        EmitCell(SubQuad(c, us[ix], vs[iy], us[ix + 1], vs[iy + 1], tmin, tmax, color, tex), flash,
                 flashColor, out);
        continue;
      }
      // Dissolve: cut the slice into cells; cells under the threshold vanish, cells just above
      // it glow in the edge colour.
      const int n = kDissolveCells;
      for (int cy = 0; cy < n; ++cy) {
        for (int cx = 0; cx < n; ++cx) {
          // Indices run on across slices (column 3 of the second slice is 15), so the slices do
          // not all repeat one pattern.
          const float noise = DissolveNoise(cx + int(ix) * n, cy + int(iy) * n, noiseScale);
          // With dissolve 0.3 and edge width 0.1, noise 0.25 is gone, 0.35 glows and 0.5 is drawn
          // as usual.
          if (noise < dissolve) continue;
          const float fu0 = us[ix] + (us[ix + 1] - us[ix]) * float(cx) / n;
          const float fu1 = us[ix] + (us[ix + 1] - us[ix]) * float(cx + 1) / n;
          const float fv0 = vs[iy] + (vs[iy + 1] - vs[iy]) * float(cy) / n;
          const float fv1 = vs[iy] + (vs[iy + 1] - vs[iy]) * float(cy + 1) / n;
          const Vector2 cuMin{tmin.x + (tmax.x - tmin.x) * float(cx) / n,
                              tmin.y + (tmax.y - tmin.y) * float(cy) / n};
          const Vector2 cuMax{tmin.x + (tmax.x - tmin.x) * float(cx + 1) / n,
                              tmin.y + (tmax.y - tmin.y) * float(cy + 1) / n};
          DrawQuad q = SubQuad(c, fu0, fv0, fu1, fv1, cuMin, cuMax, color, tex);
          if (noise < dissolve + edgeWidth) {
            // The sprite's alpha scales the edge, so it fades with the sprite; edge cells take no
            // flash.
            q.color = Color(edgeColor.r, edgeColor.g, edgeColor.b, edgeColor.a * color.a);
            out.push_back(WorldQuad{q, true, false});
          } else {
            EmitCell(q, flash, flashColor, out);
          }
        }
      }
    }
  }
}

void WorldRenderer::AppendLine(const LineRenderer& r, const Camera& camera,
                               std::vector<WorldCommand>& out) {
  auto points = r.WorldPositions();
  // Repeating the first point closes the loop; two points are left open, as closing them would
  // draw the same segment twice.
  if (r.LoopLine() && points.size() > 2) points.push_back(points.front());
  if (points.size() < 2) return;
  // Running lengths make width and colour follow distance, not point index: segments of 1 and 3
  // units give 0, 1, 4 and so t = 0, 0.25, 1.
  std::vector<float> lengths(points.size(), 0);
  for (size_t i = 1; i < points.size(); ++i)
    lengths[i] = lengths[i - 1] + Vector3::Distance(points[i - 1], points[i]);
  // When all points coincide, dividing by 1 keeps t at 0 instead of NaN.
  const float total = lengths.back() > 0 ? lengths.back() : 1;
  std::vector<float> widths(points.size());
  std::vector<Color> colors(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const float t = lengths[i] / total;
    widths[i] = r.StartWidth() + (r.EndWidth() - r.StartWidth()) * t;
    colors[i] = Color::Lerp(r.StartColor(), r.EndColor(), t);
  }
  Strip(points, widths, colors, camera, out);
}

void WorldRenderer::AppendTrail(const TrailRenderer& r, const Camera& camera,
                                std::vector<WorldCommand>& out) {
  const int n = r.PositionCount();
  if (n < 2) return;
  std::vector<Vector3> points(static_cast<size_t>(n));
  std::vector<float> widths(static_cast<size_t>(n));
  std::vector<Color> colors(static_cast<size_t>(n));
  const float life = r.Time() > 0 ? r.Time() : 1;
  for (int i = 0; i < n; ++i) {
    points[size_t(i)] = r.GetPosition(i);
    // 0 at the newest point (start), 1 at a point about to fall off (end).
    const float t = std::clamp(r.PointAge(i) / life, 0.0f, 1.0f);
    widths[size_t(i)] = r.StartWidth() + (r.EndWidth() - r.StartWidth()) * t;
    colors[size_t(i)] = Color::Lerp(r.StartColor(), r.EndColor(), t);
  }
  Strip(points, widths, colors, camera, out);
}

void WorldRenderer::AppendBatch(const DrawBatch& batch, const Camera& camera,
                                std::vector<WorldCommand>& out) {
  const float ppu = camera.PixelsPerUnit();
  for (const DrawCommand& cmd : batch.commands) {
    if (const auto* q = std::get_if<DrawQuad>(&cmd)) {
      DrawQuad s = *q;
      for (auto& corner : s.corners) corner = ToScreen(camera, {corner.x, corner.y, 0});
      out.push_back(WorldQuad{s, false, false});
    } else if (const auto* t = std::get_if<DrawText>(&cmd)) {
      DrawText s = *t;
      s.origin = ToScreen(camera, {t->origin.x, t->origin.y, 0});
      // Axes and scale are lengths rather than positions, so they take the camera's zoom without
      // its offset.
      s.axisX = t->axisX * ppu;
      s.axisY = t->axisY * ppu;
      s.pixelScale = t->pixelScale * ppu;
      out.push_back(s);
    } else if (const auto* c = std::get_if<DrawPushClip>(&cmd)) {
      const Vector2 lo = ToScreen(camera, {c->rect.x, c->rect.y, 0});
      const Vector2 hi =
          ToScreen(camera, {c->rect.x + c->rect.width, c->rect.y + c->rect.height, 0});
      out.push_back(DrawPushClip{Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}});
    } else {
      // Pops keep their place in the list, so a clip still encloses the same commands as in the
      // batch.
      out.push_back(DrawPopClip{});
    }
  }
}

void WorldRenderer::Build(Scene& scene, const Camera& camera,
                          const std::vector<DrawBatch>* worldBatches,
                          std::vector<WorldCommand>& out) {
  struct Item {
    int layer;
    int order;
    int kind;  // 0 renderer, 1 canvas batch
    const Renderer* renderer;
    const DrawBatch* batch;
  };
  std::vector<Item> items;
  scene.ForEachTracked<Renderer>([&](Renderer& r) {
    if (!r.Enabled() || r.IsMarkedForDestroy()) return;
    items.push_back(
        {Renderer::SortingLayerIndex(r.SortingLayerName()), r.SortingOrder(), 0, &r, nullptr});
  });
  if (worldBatches) {
    for (const DrawBatch& b : *worldBatches) {
      if (!b.worldSpace) continue;
      items.push_back(
          {Renderer::SortingLayerIndex(b.sortingLayer), b.sortingOrder, 1, nullptr, &b});
    }
  }
  // The sort must be stable: items equal in layer, order and kind keep the order they were
  // gathered in.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.kind < b.kind;
  });
  // A renderer of another type matches no branch and adds nothing.
  for (const Item& item : items) {
    if (item.batch) {
      AppendBatch(*item.batch, camera, out);
    } else if (const auto* s = dynamic_cast<const SpriteRenderer*>(item.renderer)) {
      AppendSprite(*s, camera, out);
    } else if (const auto* l = dynamic_cast<const LineRenderer*>(item.renderer)) {
      AppendLine(*l, camera, out);
    } else if (const auto* t = dynamic_cast<const TrailRenderer*>(item.renderer)) {
      AppendTrail(*t, camera, out);
    }
  }
}

}  // namespace eng
