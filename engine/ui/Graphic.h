#pragma once

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/draw/DrawList.h"
#include "engine/ui/Affine2D.h"

namespace eng {

class Canvas;
class Material;
class RectTransform;

// Base of everything a canvas draws. The drawn colour is the graphic's own colour times the tint
// of a selectable that targets it, with the canvas groups' alpha multiplied in.
class Graphic : public Component {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  void SetAlpha(float alpha) { color_.a = alpha; }
  // Colour multiplier applied by a Button's tint, kept apart from the graphic's own colour.
  Color TintMultiplier() const { return tint_; }
  void SetTintMultiplier(Color tint) { tint_ = tint; }
  Color DrawnColor(float groupAlpha) const;

  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value) { raycastTarget_ = value; }

  // The material drawn with; without one of its own, the shared default UI material.
  const std::shared_ptr<Material>& GetMaterial() const;
  void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
  bool HasOwnMaterial() const { return material_ != nullptr; }
  static const std::shared_ptr<Material>& DefaultMaterial();

  RectTransform* GetRectTransform() const;
  // Nearest canvas above (or on) this object.
  Canvas* GetCanvas() const;

  // Fine hit test for a point already inside the rectangle (local coordinates).
  virtual bool RaycastLocal(Vector2 /*localPoint*/) const { return true; }
  // Appends the draw commands of this graphic; `toScreen` maps its local space to the batch's
  // space.
  virtual void Draw(const Affine2D& toScreen, float groupAlpha,
                    std::vector<DrawCommand>& out) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void MarkLayoutDirty() const;
  // A quad over a local rectangle with given texture coordinates.
  void AddQuad(const Affine2D& toScreen, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
               Color color, DrawTextureId texture, std::vector<DrawCommand>& out) const;
  // Dissolve amount of the own material (0 without one).
  float DissolveAmount() const;

 private:
  std::shared_ptr<Material> material_;
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool raycastTarget_ = true;
};

}  // namespace eng
