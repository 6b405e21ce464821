#pragma once

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/draw/Sprite.h"
#include "engine/render/Renderer.h"

namespace eng {

enum class SpriteDrawMode { Simple, Sliced };
enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

// Draws a sprite in the world, tinted by its colour, at the object's transform.
class SpriteRenderer : public Renderer {
 public:
  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  // In simple mode the drawn size follows the sprite.
  void SetSprite(std::shared_ptr<Sprite> sprite);
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  bool FlipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  bool FlipY() const { return flipY_; }
  void SetFlipY(bool flip) { flipY_ = flip; }
  SpriteDrawMode DrawMode() const { return drawMode_; }
  void SetDrawMode(SpriteDrawMode mode);
  // Drawn size in local units (sliced mode; in simple mode the sprite's own size).
  Vector2 Size() const;
  void SetSize(Vector2 size) { size_ = size; }
  SpriteMaskInteraction MaskInteraction() const { return mask_; }
  void SetMaskInteraction(SpriteMaskInteraction mask) { mask_ = mask; }

  // Local-space rectangle drawn (pivot at the origin, before flipping): min corner and size.
  Vector2 LocalMin() const;
  // World corners of the drawn rectangle: bottom-left, top-left, top-right, bottom-right (after
  // flipping, so the corners follow the picture).
  void WorldCorners(Vector3 out[4]) const;
  Bounds GetBounds() const override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
  SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
  Vector2 size_{1, 1};
  SpriteMaskInteraction mask_ = SpriteMaskInteraction::None;
};

}  // namespace eng
