#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/io/Asset.h"

namespace eng {
class GameObject;
class Scene;
class Transform;
}  // namespace eng

namespace game {

// Builds a fresh copy of a scene object template under parent (null: a root at the template's
// own placement); null when it cannot.
using SkillObjectTemplate =
    std::function<eng::GameObject*(eng::Scene& scene, eng::Transform* parent)>;

// Look and flight of one skill projectile, read by the projectile view.
class SkillProjectileStyleSO : public eng::Asset {
 public:
  struct AnimationUtilityHelper {
    // Flattens both tangents of one key; nothing for a missing curve or an index outside it.
    static void SetEase(eng::AnimationCurve* curve, int keyIndex);
  };

  static eng::AnimationCurve DefaultTravelCurve();
  static eng::AnimationCurve DefaultArcCurve();

  // Scene wiring may set these; none gives the built-in body and impact flash.
  SkillObjectTemplate projectileTemplate;
  SkillObjectTemplate impactTemplate;
  // Sprite path under data/; empty gives the shared plain white sprite.
  std::string fallbackSprite;
  eng::Color bodyColor = eng::Color::White();
  eng::Color trailColor = eng::Color::White();
  eng::Color impactColor = eng::Color::White();
  float bodyLength = 0.2f;
  float bodyThickness = 0.05f;
  int32_t sortingOrder = 250;
  bool runtimeTrailEnabled = true;
  float trailTime = 0.12f;
  float trailStartWidthMultiplier = 0.95f;
  float trailEndWidth = 0.01f;
  float speed = 10.0f;
  float minFlightDuration = 0.12f;
  float maxFlightDuration = 0.45f;
  float arcHeight = 0.2f;
  eng::AnimationCurve travelCurve = DefaultTravelCurve();
  eng::AnimationCurve arcCurve = DefaultArcCurve();
  bool rotateAlongPath = true;
  float spinAngleAmplitude = 0.0f;
  float impactScale = 0.4f;

  // Seconds from start to target: distance / speed within the style's flight-time bounds.
  float FlightDuration(float distance) const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
