#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineHandle.h"
#include "engine/draw/MaterialPropertyBlock.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Battle/BattleHudBinderBase.h"

namespace game {

// The death dissolve of a battle unit: its sprites burn away through four per-renderer material
// values. While it plays the battle keeps the unit's cell and holds back its result.
class BattleUnitDeathView : public eng::Component {
 public:
  std::vector<eng::Ref<eng::SpriteRenderer>> dissolveRenderers;
  // Hidden during the dissolve when it offers HudVisibilityControl.
  eng::Ref<BattleHudBinderBase> hudBinder;
  float dissolveDelay = 0.06f;
  float dissolveDuration = 0.38f;
  std::string dissolveAmountProperty = "_DissolveAmount";
  std::string dissolveEdgeWidthProperty = "_DissolveEdgeWidth";
  std::string dissolveEdgeColorProperty = "_DissolveEdgeColor";
  std::string dissolveNoiseScaleProperty = "_DissolveNoiseScale";
  float dissolveEdgeWidth = 0.08f;
  eng::Color dissolveEdgeColor{1.0f, 0.72f, 0.3f, 1.0f};
  float dissolveNoiseScale = 14.0f;

  bool IsPlaying() const { return isPlaying_; }

  void PlayDeathSequence();
  void ResetToAliveState();

  void Awake() override;
  void OnDisable() override;

 private:
  eng::Routine PlayDissolveRoutine();
  void SetRenderersEnabled(bool value);
  void ApplyDissolveToAll(float amount);
  void ApplyDissolve(eng::SpriteRenderer& renderer, float amount);
  void SetHudVisible(bool visible);

  bool isPlaying_ = false;
  eng::MaterialPropertyBlock propertyBlock_;
  eng::RoutineHandle dissolveRoutine_;
};

}  // namespace game
