/*
 * Fills engine value types from JSON through JsonRead, so errors name the component at fault.
 * Color and AnimationCurve are called with values of any non-null shape and so check the shape
 * themselves. A curve gathers its keys through the Keyframe reader, then hands them over in one
 * step.
 */
#include "engine/io/JsonValues.h"

#include <limits>
#include <vector>

namespace eng {

void ReadJson(const Json& json, Vector2& out) {
  JsonRead(json, "x", out.x);
  JsonRead(json, "y", out.y);
}

void ReadJson(const Json& json, Vector3& out) {
  JsonRead(json, "x", out.x);
  JsonRead(json, "y", out.y);
  JsonRead(json, "z", out.z);
}

void ReadJson(const Json& json, Color& out) {
  if (json.is_string()) {
    if (!Color::TryParseHex(json.get<std::string>(), out)) {
      throw JsonError("",
                      "expected a colour like \"#RRGGBB\", found " + json_detail::Describe(json));
    }
    return;
  }
  if (!json.is_object()) {
    throw JsonError(
        "", "expected a colour (an object or hex text), found " + json_detail::Describe(json));
  }
  JsonRead(json, "r", out.r);
  JsonRead(json, "g", out.g);
  JsonRead(json, "b", out.b);
  JsonRead(json, "a", out.a);
}

void ReadJson(const Json& json, Rect& out) {
  JsonRead(json, "x", out.x);
  JsonRead(json, "y", out.y);
  JsonRead(json, "width", out.width);
  JsonRead(json, "height", out.height);
}

namespace {

// Text is handled here because JsonRead into a float rejects strings; numbers, null and absent
// keys go on to JsonRead.
void ReadTangent(const Json& json, std::string_view key, float& out) {
  auto it = json.find(std::string(key));
  if (it != json.end() && it->is_string()) {
    const std::string text = it->get<std::string>();
    if (text == "Infinity") {
      out = std::numeric_limits<float>::infinity();
    } else if (text == "-Infinity") {
      out = -std::numeric_limits<float>::infinity();
    } else {
      // Thrown outside JsonRead, which would otherwise add the key to the path, so the key is
      // given here.
      throw JsonError(std::string(key), "expected a number, \"Infinity\" or \"-Infinity\", found " +
                                            json_detail::Describe(*it));
    }
    return;
  }
  JsonRead(json, key, out);
}

}  // namespace

void ReadJson(const Json& json, Keyframe& out) {
  JsonRead(json, "time", out.time);
  JsonRead(json, "value", out.value);
  ReadTangent(json, "inTangent", out.inTangent);
  ReadTangent(json, "outTangent", out.outTangent);
}

void ReadJson(const Json& json, AnimationCurve& out) {
  // Read into a local first: an error in one key throws before the curve is changed.
  std::vector<Keyframe> keys;
  if (json.is_array()) {
    JsonReadValue(json, keys);
  } else if (json.is_object()) {
    auto it = json.find("keys");
    // The curve stays as it was, whereas an empty array still reaches SetKeys.
    if (it == json.end() || it->is_null()) return;
    // A bad time in the third key is reported at "keys[2].time", or at "[2].time" for a bare
    // array.
    JsonRead(json, "keys", keys);
  } else {
    throw JsonError("", "expected a curve (an object with \"keys\" or an array of keys), found " +
                            json_detail::Describe(json));
  }
  out.SetKeys(std::move(keys));
}

}  // namespace eng
