#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"

namespace eng {
class Component;
class LineRenderer;
}  // namespace eng

namespace game {

// One drawn line between two nodes of the board; its colour fades run as routines of the host
// (the map controller), so they stop with it.
class MapBoardLine {
 public:
  MapBoardLine(eng::Component& host, std::string edgeKey, eng::LineRenderer& line);

  const std::string& EdgeKey() const { return edgeKey_; }
  eng::LineRenderer* Line() const;
  eng::Color CurrentColor() const { return currentColor_; }

  void SetColor(eng::Color targetColor, float duration, bool instant);
  void ApplyColor(eng::Color color);
  void StopFade();

 private:
  eng::Routine LerpColor(eng::Color targetColor, float duration);

  eng::Component& host_;
  std::string edgeKey_;
  eng::Ref<eng::LineRenderer> line_;
  eng::RoutineHandle colorRoutine_;
  eng::Color currentColor_ = eng::Color::White();
};

}  // namespace game
