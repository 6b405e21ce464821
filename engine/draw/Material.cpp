/*
 * Creates each of the two built-in materials on first use and returns that same object on later
 * calls. Because the object is shared, changing a default on it is seen by every holder; values
 * for a single renderer belong in a MaterialPropertyBlock.
 */
#include "engine/draw/Material.h"

namespace eng {

std::shared_ptr<Material> Material::DefaultSprite() {
  static const auto material = std::make_shared<Material>("Sprites-Default");
  return material;
}

std::shared_ptr<Material> Material::SpriteEffects() {
  // The properties are set inside the static's initializer, which runs once even with several
  // threads, so no caller can receive a half-declared material.
  static const auto material = [] {
    auto m = std::make_shared<Material>("Sprites-Effects");
    m->SetFloat(kFlashAmount, 0.0f);
    m->SetColor(kFlashColor, Color::White());
    m->SetFloat(kDissolveAmount, 0.0f);
    m->SetFloat(kDissolveEdgeWidth, 0.05f);
    m->SetColor(kDissolveEdgeColor, Color(1.0f, 0.6f, 0.2f, 1.0f));
    m->SetFloat(kDissolveNoiseScale, 1.0f);
    return m;
  }();
  return material;
}

}  // namespace eng
