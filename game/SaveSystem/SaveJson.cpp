#include "game/SaveSystem/SaveJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "engine/core/Log.h"

namespace game::savejson {

namespace {

// The double nearest a finite float's shortest decimal, and that decimal as units / 10^decimals
// where the short search finds it (decimals is -1 where it does not).
struct NearestDecimal {
  double value = 0;
  double units = 0;
  int decimals = -1;
};

NearestDecimal FindNearestDecimal(float value) {
  // Hand the writer the double nearest the float's shortest decimal, so the file holds "0.1"
  // rather than "0.10000000149011612"; keep the exact widening unless that double narrows back
  // to the very same float.
  //
  // Most saved values are short decimals k / 10^d. Below 2^23 the shortest one has the fewest
  // decimals d that give the float back (the closest k, or a neighbour at a binade's edge), and
  // k / 10^d in doubles is that decimal's nearest double: k, 10^d and their product with the
  // float are exact, and the quotient is rounded once.
  const double wide = value;
  if (std::fabs(wide) < 8388608.0) {
    static constexpr double kScales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    for (int decimals = 0; decimals < int(std::size(kScales)); ++decimals) {
      const double scale = kScales[decimals];
      const double k = std::nearbyint(wide * scale);
      for (double nearby : {k, k + 1, k - 1}) {  // k itself first: -0 stays -0
        const double candidate = nearby / scale;
        if (static_cast<float>(candidate) == value) return {candidate, nearby, decimals};
      }
    }
  }
  // from_chars rounds correctly like strtod, without its locale and at a fraction of its cost.
  char buffer[64];
  const auto printed = std::to_chars(buffer, buffer + sizeof(buffer), value);
  double shortest = 0;
  std::from_chars(buffer, printed.ptr, shortest);
  if (static_cast<float>(shortest) == value && std::signbit(shortest) == std::signbit(value)) {
    return {shortest};
  }
  return {wide};
}

}  // namespace

double FloatValue(float value, std::string_view key) {
  if (!std::isfinite(value)) {
    eng::Log::Warning("[SaveSystem] Non-finite value written as 0: " + std::string(key));
    return 0.0;
  }
  return FindNearestDecimal(value).value;
}

void WriteFloat(eng::JsonWriter& writer, eng::JsonKey key, float value) {
  writer.Key(key);
  if (!std::isfinite(value)) {
    writer.Double(FloatValue(value, key.Text()));
    return;
  }
  const NearestDecimal nearest = FindNearestDecimal(value);
  // Up to four decimals the writer's digit search prints the decimal itself for every float
  // (checked for each one below 2^23); from five on it gives seventeen digits for some.
  if (nearest.decimals >= 0 && nearest.decimals <= 4 && nearest.units != 0) {
    writer.Decimal(static_cast<std::int64_t>(nearest.units), nearest.decimals);
  } else {
    writer.Double(nearest.value);
  }
}

bool ParseRoot(std::string_view text, eng::Json& out, std::string_view what) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return false;
  eng::Json json;
  std::string error;
  if (!eng::JsonParse(text, json, &error)) {
    throw eng::JsonError("", std::string(what) + " is not valid JSON: " + error);
  }
  if (json.is_null()) return false;
  if (!json.is_object()) {
    throw eng::JsonError("", std::string(what) + " is not a JSON object");
  }
  out = std::move(json);
  return true;
}

}  // namespace game::savejson
