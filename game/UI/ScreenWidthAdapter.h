#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace eng {
class Transform;
}

namespace game {

// Scales UI roots by the ratio of the screen's aspect to the 1080 x 1920 reference, clamped, so
// that wider or narrower screens keep the layout's proportions. Each target scales from the
// local scale it had when the adapter first saw it; the adapter re-applies whenever the screen
// size changes (checked every frame).
class ScreenWidthAdapter : public eng::Component {
 public:
  float referenceWidth = 1080.f;
  float referenceHeight = 1920.f;
  bool adaptSelfWhenTargetListEmpty = true;
  std::vector<eng::Ref<eng::Transform>> targetRoots;
  bool uniformScale = true;
  bool affectZScale = false;
  eng::Vector2 scaleClamp{0.85f, 1.2f};

  // The clamped factor for a screen size.
  float FactorFor(int width, int height) const;
  void Apply();
  // Enters targets the adapter has not seen yet with their present scale (call after editing the
  // settings).
  void RememberBaseScales();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  std::vector<eng::Transform*> Targets();

  std::unordered_map<const eng::Transform*, eng::Vector3> baseScales_;
  int cachedScreenWidth_ = -1;
  int cachedScreenHeight_ = -1;
};

}  // namespace game
