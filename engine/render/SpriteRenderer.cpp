/*
 * Works out the rectangle a sprite covers: Size feeds LocalMin, both feed WorldCorners, and
 * GetBounds encloses those corners. In simple mode the size comes from the sprite; otherwise the
 * stored size is used.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace eng {

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  if (drawMode_ == SpriteDrawMode::Simple && sprite_) size_ = sprite_->BoundsSize();
}

void SpriteRenderer::SetDrawMode(SpriteDrawMode mode) {
  // Entering sliced mode from simple overwrites the stored size when there is a sprite, so call
  // SetSize after this.
  if (mode == SpriteDrawMode::Sliced && drawMode_ == SpriteDrawMode::Simple && sprite_)
    size_ = sprite_->BoundsSize();
  drawMode_ = mode;
}

Vector2 SpriteRenderer::Size() const {
  if (drawMode_ == SpriteDrawMode::Simple) return sprite_ ? sprite_->BoundsSize() : Vector2{};
  return size_;
}

Vector2 SpriteRenderer::LocalMin() const {
  const Vector2 pivot = sprite_ ? sprite_->Pivot() : Vector2{0.5f, 0.5f};
  const Vector2 size = Size();
  // A size of 2 by 1 with a centred pivot gives (-1, -0.5).
  return {-pivot.x * size.x, -pivot.y * size.y};
}

void SpriteRenderer::WorldCorners(Vector3 out[4]) const {
  const Vector2 lo = LocalMin();
  const Vector2 size = Size();
  float x0 = lo.x, x1 = lo.x + size.x, y0 = lo.y, y1 = lo.y + size.y;
  // Flipping mirrors about the pivot; corner 0 stays the picture's bottom-left texel.
  if (flipX_) x0 = -x0, x1 = -x1;
  if (flipY_) y0 = -y0, y1 = -y1;
  const Transform& t = GetTransform();
  out[0] = t.TransformPoint({x0, y0, 0});
  out[1] = t.TransformPoint({x0, y1, 0});
  out[2] = t.TransformPoint({x1, y1, 0});
  out[3] = t.TransformPoint({x1, y0, 0});
}

Bounds SpriteRenderer::GetBounds() const {
  Vector3 c[4];
  WorldCorners(c);
  // The four corners are all compared, since rotation or flipping can make any of them the
  // extreme.
  Vector3 lo = c[0], hi = c[0];
  for (int i = 1; i < 4; ++i) {
    lo = Vector3::Min(lo, c[i]);
    hi = Vector3::Max(hi, c[i]);
  }
  return Bounds{(lo + hi) * 0.5f, hi - lo};
}

}  // namespace eng
