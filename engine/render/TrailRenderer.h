#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/Renderer.h"

namespace eng {

// A ribbon behind a moving object: a point is recorded each frame (after the updates) when the
// object moved at least minVertexDistance, and points older than `time` scaled seconds fall off.
// Width and colour run from the newest point (start) to the oldest (end).
class TrailRenderer : public Renderer {
 public:
  float Time() const { return time_; }
  void SetTime(float seconds) { time_ = seconds; }
  float StartWidth() const { return startWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  float EndWidth() const { return endWidth_; }
  void SetEndWidth(float w) { endWidth_ = w; }
  Color StartColor() const { return startColor_; }
  void SetStartColor(Color c) { startColor_ = c; }
  Color EndColor() const { return endColor_; }
  void SetEndColor(Color c) { endColor_ = c; }
  float MinVertexDistance() const { return minVertexDistance_; }
  void SetMinVertexDistance(float d) { minVertexDistance_ = d; }
  bool Emitting() const { return emitting_; }
  void SetEmitting(bool emitting) { emitting_ = emitting; }

  // Forgets every point (a pooled object starts clean).
  void Clear() { points_.clear(); }
  int PositionCount() const { return static_cast<int>(points_.size()); }
  // Oldest first.
  Vector3 GetPosition(int index) const;
  // Age of a point in seconds, 0 for the newest.
  float PointAge(int index) const;

  Bounds GetBounds() const override;

  void OnEnable() override;
  void LateUpdate() override;

 private:
  struct Point {
    Vector3 position;
    double time;
  };
  void Trim(double now);

  float time_ = 5;
  float startWidth_ = 1;
  float endWidth_ = 0;
  Color startColor_ = Color::White();
  Color endColor_ = Color::White().WithAlpha(0);
  float minVertexDistance_ = 0.1f;
  bool emitting_ = true;
  std::vector<Point> points_;
};

}  // namespace eng
