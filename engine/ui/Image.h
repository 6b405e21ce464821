#pragma once

#include <memory>

#include "engine/draw/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace eng {

// A sprite, or without one a plain rectangle of its colour.
class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Fill origins: Horizontal Left = 0 / Right = 1; Vertical Bottom = 0 / Top = 1;
  // Radial90 corners BottomLeft = 0, TopLeft, TopRight, BottomRight;
  // Radial180 and Radial360 edges Bottom = 0, Left, Top, Right.

  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  Type GetType() const { return type_; }
  void SetType(Type type) { type_ = type; }
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool value) { fillClockwise_ = value; }
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool value) { preserveAspect_ = value; }

  // Sizes the rectangle to the sprite's pixel size.
  void SetNativeSize();

  float PreferredWidth() const override;
  float PreferredHeight() const override;

  void Draw(const Affine2D& toScreen, float groupAlpha,
            std::vector<DrawCommand>& out) const override;

 private:
  void DrawSliced(const Affine2D& m, Rect r, Color c, std::vector<DrawCommand>& out) const;
  // Sliced drawing of a sprite whose middle is one colour (see Sprite::SolidCenter); xs..vs
  // are the four slice lines, depth the drawn depth of each edge strip before the fill.
  void DrawSlicedSolid(const Affine2D& m, const float* xs, const float* ys, const float* us,
                       const float* vs, SpriteBorder depth, SpriteBorder uvDepth, Color c,
                       Color fill, std::vector<DrawCommand>& out) const;
  void DrawFilled(const Affine2D& m, Rect r, Color c, std::vector<DrawCommand>& out) const;
  void DrawRadial(const Affine2D& m, Rect r, Color c, std::vector<DrawCommand>& out) const;

  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
};

}  // namespace eng
