#pragma once

#include <vector>

namespace eng {

// One key of an AnimationCurve: the value at a time and the slopes arriving (in) and leaving
// (out). An infinite tangent makes the segment it touches hold the earlier key's value.
struct Keyframe {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;
  float outTangent = 0.f;

  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// A keyframed curve evaluated with cubic Hermite segments between neighbouring keys. Keys are kept
// sorted by time; before the first key and after the last the curve holds their values.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // The smooth curve with flat ends between the two points: a + (b - a)(3s^2 - 2s^3).
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  // 0 for a curve without keys; callers that need a fallback check KeyCount() first.
  float Evaluate(float time) const;

  int KeyCount() const { return static_cast<int>(keys_.size()); }
  const std::vector<Keyframe>& Keys() const { return keys_; }
  // Throws std::out_of_range for an index outside the keys.
  const Keyframe& Key(int index) const;
  void SetKeys(std::vector<Keyframe> keys);
  // Inserts in time order and returns the new key's index.
  int AddKey(Keyframe key);
  int AddKey(float time, float value);
  // False for an index outside the keys.
  bool RemoveKey(int index);
  // Sets both tangents of one key; false (nothing changed) for an index outside the keys.
  bool SetKeyTangents(int index, float inTangent, float outTangent);

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace eng
