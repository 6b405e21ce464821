/*
 * Supplies what drawable components share: the final colour, the material in use, layout
 * invalidation and the building of textured quads. A subclass's Draw takes its colour from
 * DrawnColor and appends through AddQuad, which also stamps the current dissolve amount on each
 * quad.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/draw/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng {

Color Graphic::DrawnColor(float groupAlpha) const {
  Color c = color_ * tint_;
  c.a *= groupAlpha;
  return c;
}

const std::shared_ptr<Material>& Graphic::DefaultMaterial() {
  static const std::shared_ptr<Material> material =
      std::make_shared<Material>("Default UI Material");
  return material;
}

const std::shared_ptr<Material>& Graphic::GetMaterial() const {
  return material_ ? material_ : DefaultMaterial();
}

// Reads the graphic's own material only, so values set on the shared default never dissolve
// anything. A material lacking the property counts as 0.
float Graphic::DissolveAmount() const {
  if (!material_ || !material_->HasProperty(Material::kDissolveAmount)) return 0;
  return material_->GetFloat(Material::kDissolveAmount);
}

RectTransform* Graphic::GetRectTransform() const {
  return RectTransform::Of(&GetGameObject().GetTransform());
}

Canvas* Graphic::GetCanvas() const { return GetGameObject().GetComponentInParent<Canvas>(true); }

// Enabling and disabling both invalidate layout, since either can change what the object
// contributes to it.
void Graphic::OnEnable() { MarkLayoutDirty(); }

void Graphic::OnDisable() { MarkLayoutDirty(); }

void Graphic::MarkLayoutDirty() const {
  if (RectTransform* rect = GetRectTransform()) rect->MarkLayoutDirty();
}

void Graphic::AddQuad(const Affine2D& m, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
                      Color color, DrawTextureId texture, std::vector<DrawCommand>& out) const {
  DrawQuad q;
  // Corners and texture coordinates must keep the same order, (min, min), (min, max), (max, max),
  // (max, min), or the image would come out twisted.
  q.corners[0] = m.Apply({min.x, min.y});
  q.corners[1] = m.Apply({min.x, max.y});
  q.corners[2] = m.Apply({max.x, max.y});
  q.corners[3] = m.Apply({max.x, min.y});
  q.uv[0] = {uvMin.x, uvMin.y};
  q.uv[1] = {uvMin.x, uvMax.y};
  q.uv[2] = {uvMax.x, uvMax.y};
  q.uv[3] = {uvMax.x, uvMin.y};
  q.color = color;
  q.texture = texture;
  q.dissolveAmount = DissolveAmount();
  out.emplace_back(q);
}

}  // namespace eng
