#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/io/Json.h"

namespace eng {

// Readers for the engine's value types in authored data. Objects name their components
// ({"x": 1, "y": 2}); absent components keep the field's value. A colour may also be a hex text
// ("#RRGGBB", "#RRGGBBAA"). A curve is {"keys": [...]} or the array of keys itself; each key is
// {"time", "value", "inTangent", "outTangent"}, where a tangent may be "Infinity" or "-Infinity"
// (a step), which JSON numbers cannot hold.
void ReadJson(const Json& json, Vector2& out);
void ReadJson(const Json& json, Vector3& out);
void ReadJson(const Json& json, Color& out);
void ReadJson(const Json& json, Rect& out);
void ReadJson(const Json& json, Keyframe& out);
void ReadJson(const Json& json, AnimationCurve& out);

template <>
struct JsonReadsAnyShape<Color> : std::true_type {};
template <>
struct JsonReadsAnyShape<AnimationCurve> : std::true_type {};

}  // namespace eng
