/*
 * Loads a projectile style and works out how long its flight lasts. Read fills the fields under
 * keys equal to their names, and FlightDuration then uses the speed and the two duration limits.
 */
#include "game/Skills/SkillProjectileStyleSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"

namespace game {

void SkillProjectileStyleSO::AnimationUtilityHelper::SetEase(eng::AnimationCurve* curve,
                                                             int keyIndex) {
  if (!curve) return;
  curve->SetKeyTangents(keyIndex, 0.0f, 0.0f);
}

eng::AnimationCurve SkillProjectileStyleSO::DefaultTravelCurve() {
  return eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
}

eng::AnimationCurve SkillProjectileStyleSO::DefaultArcCurve() {
  // Rises from 0 to a peak of 1 at half time and returns to 0, level at each key.
  eng::AnimationCurve curve(
      {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
  for (int i = 0; i < curve.KeyCount(); ++i) AnimationUtilityHelper::SetEase(&curve, i);
  return curve;
}

float SkillProjectileStyleSO::FlightDuration(float distance) const {
  const float lo = std::max(0.01f, minFlightDuration);
  // Lifted to at least lo, because std::clamp is undefined when its lower bound exceeds the upper
  // one.
  const float hi = std::max(lo, maxFlightDuration);
  // With the default style a distance of 3 takes 0.3 seconds, 1 is raised from 0.1 to 0.12, and 10
  // is cut from 1.0 to 0.45. The floor on speed prevents a division by zero.
  return std::clamp(distance / std::max(0.01f, speed), lo, hi);
}

// The two object templates are not read here, since they are function objects that code has to
// set.
void SkillProjectileStyleSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  (void)json;
  reader.Read("fallbackSprite", fallbackSprite);
  reader.Read("bodyColor", bodyColor);
  reader.Read("trailColor", trailColor);
  reader.Read("impactColor", impactColor);
  reader.Read("bodyLength", bodyLength);
  reader.Read("bodyThickness", bodyThickness);
  reader.Read("sortingOrder", sortingOrder);
  reader.Read("runtimeTrailEnabled", runtimeTrailEnabled);
  reader.Read("trailTime", trailTime);
  reader.Read("trailStartWidthMultiplier", trailStartWidthMultiplier);
  reader.Read("trailEndWidth", trailEndWidth);
  reader.Read("speed", speed);
  reader.Read("minFlightDuration", minFlightDuration);
  reader.Read("maxFlightDuration", maxFlightDuration);
  reader.Read("arcHeight", arcHeight);
  reader.Read("travelCurve", travelCurve);
  reader.Read("arcCurve", arcCurve);
  reader.Read("rotateAlongPath", rotateAlongPath);
  reader.Read("spinAngleAmplitude", spinAngleAmplitude);
  reader.Read("impactScale", impactScale);
}

}  // namespace game
