#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

// The built-in impact flash of a skill projectile: grows from 40 % to full size while it fades
// from 85 % opacity to nothing, then removes its object.
class FallbackImpactView : public eng::Component {
 public:
  void Initialize(eng::Color color, float scale, int sortingOrder);
  void Update() override;

  float Duration() const { return duration_; }

 private:
  eng::Ref<eng::SpriteRenderer> spriteRenderer_;
  eng::Color baseColor_ = eng::Color::White();
  float baseScale_ = 0.4f;
  float duration_ = 0.16f;
  float elapsed_ = 0.0f;
};

}  // namespace game
