#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/draw/Texture.h"

namespace eng {

// Border of a nine-sliced sprite in pixels.
struct SpriteBorder {
  float left = 0;
  float bottom = 0;
  float right = 0;
  float top = 0;
  bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

// A rectangle of a texture with a pivot and a pixels-per-unit scale. Shared by renderers and UI
// images through std::shared_ptr.
class Sprite {
 public:
  // rect in texture pixels (origin bottom-left); pivot normalised within the rect.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                        float pixelsPerUnit = 100.0f, std::string name = "",
                                        SpriteBorder border = {});
  // The shared plain white sprite: the whole white texture, centre pivot, 100 px per unit.
  static std::shared_ptr<Sprite> White();
  // A sprite over a whole PNG file; a relative path is taken under the data folder. Centre pivot,
  // 100 px per unit. Cached by path; null with an error text when the file is unusable.
  static std::shared_ptr<Sprite> Load(const std::string& path, std::string* error = nullptr);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  Texture::Id TextureId() const { return texture_ ? texture_->GetId() : 0; }
  const Rect& GetRect() const { return rect_; }
  Vector2 Pivot() const { return pivot_; }
  Vector2 PivotPixels() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  const SpriteBorder& Border() const { return border_; }
  // True (with the colour) when the middle of a sliced sprite made at run time is one colour.
  // `solidFrom` receives, per side, the depth in texels from the outer edge at which the edge
  // strip turns into that same colour for its whole length. Images draw those parts as plain
  // fills, which need no texture sampling. Checked once per revision of the texture's pixels.
  bool SolidCenter(Color& out, SpriteBorder* solidFrom = nullptr) const;
  // Size in world units.
  Vector2 BoundsSize() const;
  // Normalised texture coordinates of the rect: min corner and max corner.
  Vector2 UvMin() const;
  Vector2 UvMax() const;

 private:
  std::string name_;
  std::shared_ptr<Texture> texture_;
  Rect rect_{};
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
  SpriteBorder border_;
  mutable std::uint32_t centerRevision_ = 0;
  mutable bool centerChecked_ = false;
  mutable bool centerSolid_ = false;
  mutable Color centerColor_;
  mutable SpriteBorder solidFrom_;
};

}  // namespace eng
