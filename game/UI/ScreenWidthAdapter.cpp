/*
 * Keeps a set of transforms scaled to the current screen. Targets picks the transforms,
 * RememberBaseScales records their starting scales, and Apply multiplies those by the result of
 * FactorFor. Awake and OnEnable both record and apply, while Update repeats Apply only when the
 * screen size differs from the one Apply last cached.
 */
#include "game/UI/ScreenWidthAdapter.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace game {

void ScreenWidthAdapter::Awake() {
  RememberBaseScales();
  Apply();
}

void ScreenWidthAdapter::OnEnable() {
  RememberBaseScales();
  Apply();
}

void ScreenWidthAdapter::Update() {
  if (eng::Screen::Width() != cachedScreenWidth_ || eng::Screen::Height() != cachedScreenHeight_)
    Apply();
}

std::vector<eng::Transform*> ScreenWidthAdapter::Targets() {
  std::vector<eng::Transform*> out;
  for (const auto& ref : targetRoots) {
    eng::Transform* t = ref.Get();
    if (t != nullptr && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  }
  if (out.empty() && adaptSelfWhenTargetListEmpty) out.push_back(&GetTransform());
  return out;
}

void ScreenWidthAdapter::RememberBaseScales() {
  // try_emplace leaves a recorded scale alone; overwriting it with an already scaled one would
  // compound the factor.
  for (eng::Transform* t : Targets()) baseScales_.try_emplace(t, t->LocalScale());
}

float ScreenWidthAdapter::FactorFor(int width, int height) const {
  const float screenAspect =
      height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.f;
  const float referenceAspect = referenceHeight > 0.f ? referenceWidth / referenceHeight : 1.f;
  // Sorting the limits lets scaleClamp hold them in either order, as std::clamp needs lo <= hi.
  // With the defaults, a 1440 x 1920 screen gives 0.75 / 0.5625 = 1.33, which is cut to 1.2.
  const float lo = std::min(scaleClamp.x, scaleClamp.y);
  const float hi = std::max(scaleClamp.x, scaleClamp.y);
  return std::clamp(screenAspect / referenceAspect, lo, hi);
}

void ScreenWidthAdapter::Apply() {
  cachedScreenWidth_ = eng::Screen::Width();
  cachedScreenHeight_ = eng::Screen::Height();
  const float factor = FactorFor(cachedScreenWidth_, cachedScreenHeight_);
  for (eng::Transform* t : Targets()) {
    const eng::Vector3 base = baseScales_.try_emplace(t, t->LocalScale()).first->second;
    t->SetLocalScale({base.x * factor, uniformScale ? base.y * factor : base.y,
                      affectZScale ? base.z * factor : base.z});
  }
}

}  // namespace game
