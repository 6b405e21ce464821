#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/Renderer.h"

namespace eng {

// A polyline with widths and colours interpolated from start to end.
class LineRenderer : public Renderer {
 public:
  int PositionCount() const { return static_cast<int>(positions_.size()); }
  // New points start at the origin.
  void SetPositionCount(int count);
  Vector3 GetPosition(int index) const;
  void SetPosition(int index, Vector3 position);
  void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
  const std::vector<Vector3>& Positions() const { return positions_; }
  // World positions of the points (local ones go through the transform).
  std::vector<Vector3> WorldPositions() const;

  bool UseWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool value) { useWorldSpace_ = value; }
  bool LoopLine() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float StartWidth() const { return startWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  float EndWidth() const { return endWidth_; }
  void SetEndWidth(float w) { endWidth_ = w; }
  Color StartColor() const { return startColor_; }
  void SetStartColor(Color c) { startColor_ = c; }
  Color EndColor() const { return endColor_; }
  void SetEndColor(Color c) { endColor_ = c; }

  Bounds GetBounds() const override;

 private:
  std::vector<Vector3> positions_;
  bool useWorldSpace_ = true;
  bool loop_ = false;
  float startWidth_ = 1;
  float endWidth_ = 1;
  Color startColor_ = Color::White();
  Color endColor_ = Color::White();
};

}  // namespace eng
