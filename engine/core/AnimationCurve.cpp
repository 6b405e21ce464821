/*
 * Evaluates a keyframed curve and edits its keys. Evaluate finds its segment by binary search, so
 * keys_ must stay sorted by time: SetKeys sorts, AddKey inserts in place, and the other edits
 * leave times alone. Linear and EaseInOut only choose tangents; the shape comes from Evaluate.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace eng {

namespace {
bool EarlierTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({{timeStart, valueStart, 0.f, 0.f}});
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  // With both tangents equal to the slope, the cubic reduces to a straight line.
  return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({{timeStart, valueStart, 0.f, 0.f}});
  return AnimationCurve({{timeStart, valueStart, 0.f, 0.f}, {timeEnd, valueEnd, 0.f, 0.f}});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.f;
  // NaN fails every comparison, so the search below would return end() and the code would read
  // past the last key.
  if (std::isnan(time)) return keys_.front().value;
  if (time <= keys_.front().time) return keys_.front().value;
  // Past this point time lies strictly between the first and last keys, so both neighbours exist.
  if (time >= keys_.back().time) return keys_.back().value;
  // First key strictly after `time`; the segment is [it - 1, it].
  const auto it =
      std::upper_bound(keys_.begin(), keys_.end(), Keyframe{time, 0.f, 0.f, 0.f}, EarlierTime);
  const Keyframe& k0 = *(it - 1);
  const Keyframe& k1 = *it;
  const float dt = k1.time - k0.time;
  if (dt <= 0.f) return k1.value;
  // Must come before the blend, where an infinite tangent times a zero weight would give NaN.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
  const float h10 = s3 - 2.f * s2 + s;
  const float h01 = -2.f * s3 + 3.f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the dt factor. Flat keys
  // (0, 0) and (2, 10) at time 0.5 give s = 0.25, h01 = 0.15625 and a result of 1.5625.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

const Keyframe& AnimationCurve::Key(int index) const {
  if (index < 0 || index >= KeyCount()) throw std::out_of_range("AnimationCurve key index");
  return keys_[static_cast<std::size_t>(index)];
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  std::stable_sort(keys_.begin(), keys_.end(), EarlierTime);
}

int AnimationCurve::AddKey(Keyframe key) {
  // A key goes after those with an equal time: adding time 1 to times 0, 1, 1, 2 returns index 3.
  const auto it = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierTime);
  const auto inserted = keys_.insert(it, key);
  return static_cast<int>(inserted - keys_.begin());
}

int AnimationCurve::AddKey(float time, float value) { return AddKey({time, value, 0.f, 0.f}); }

bool AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= KeyCount()) return false;
  keys_.erase(keys_.begin() + index);
  return true;
}

bool AnimationCurve::SetKeyTangents(int index, float inTangent, float outTangent) {
  if (index < 0 || index >= KeyCount()) return false;
  Keyframe& k = keys_[static_cast<std::size_t>(index)];
  k.inTangent = inTangent;
  k.outTangent = outTangent;
  return true;
}

}  // namespace eng
