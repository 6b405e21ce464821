/*
 * Animates a short flash on the object's own sprite. Initialize looks the renderer up, so it must
 * run after the renderer is added; Update then derives opacity and size from one progress value
 * and destroys the object at the end, or at once when there is no renderer.
 */
#include "game/UI/Battle/FallbackImpactView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void FallbackImpactView::Initialize(eng::Color color, float scale, int sortingOrder) {
  spriteRenderer_ =
      eng::Ref<eng::SpriteRenderer>(GetGameObject().GetComponent<eng::SpriteRenderer>());
  baseColor_ = color;
  baseScale_ = std::max(0.1f, scale);
  if (spriteRenderer_) spriteRenderer_->SetSortingOrder(sortingOrder);
}

void FallbackImpactView::Update() {
  eng::GameObject& object = GetGameObject();
  if (!spriteRenderer_) {
    object.GetScene().Destroy(object);
    return;
  }
  elapsed_ += eng::Time::DeltaTime();
  const float t = std::clamp(elapsed_ / std::max(0.01f, duration_), 0.0f, 1.0f);
  // Halfway through, with a base scale of 1, the opacity is 0.425 and the size 0.7.
  spriteRenderer_->SetColor(baseColor_.WithAlpha((1.0f - t) * 0.85f));
  const float scale = 0.4f * baseScale_ + t * 0.6f * baseScale_;
  GetTransform().SetLocalScale(eng::Vector3{scale, scale, scale});
  if (t >= 1.0f) object.GetScene().Destroy(object);
}

}  // namespace game
