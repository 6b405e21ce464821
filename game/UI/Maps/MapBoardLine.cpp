/*
 * Keeps one line's current colour and brings it to a target, either at once or over several frames
 * in a routine on the host. SetColor stops a running fade before it starts another, so two fades
 * never compete for the line.
 */
#include "game/UI/Maps/MapBoardLine.h"

#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"

namespace game {

MapBoardLine::MapBoardLine(eng::Component& host, std::string edgeKey, eng::LineRenderer& line)
    : host_(host), edgeKey_(std::move(edgeKey)), line_(line) {}

eng::LineRenderer* MapBoardLine::Line() const { return line_.Get(); }

void MapBoardLine::StopFade() {
  if (colorRoutine_) host_.StopRoutine(colorRoutine_);
  colorRoutine_.Reset();
}

void MapBoardLine::SetColor(eng::Color targetColor, float duration, bool instant) {
  if (!line_) return;
  // The next fade starts from currentColor_, the shade the stopped one had reached, so the colour
  // does not jump.
  StopFade();
  // A fade to the colour the line already has would only repaint it; skip the routine.
  if (duration <= 0 || instant || !host_.GetGameObject().ActiveInHierarchy() ||
      currentColor_ == targetColor) {
    ApplyColor(targetColor);
    return;
  }
  colorRoutine_ = host_.StartRoutine(LerpColor(targetColor, duration));
}

void MapBoardLine::ApplyColor(eng::Color color) {
  currentColor_ = color;
  if (auto* line = line_.Get()) {
    line->SetStartColor(color);
    line->SetEndColor(color);
  }
}

// With a duration of 0.2 and frames of 0.1, t is 0.5, then 1, and the following pass sets the
// exact target and ends.
eng::Routine MapBoardLine::LerpColor(eng::Color targetColor, float duration) {
  const eng::Color start = currentColor_;
  float elapsed = 0.f;
  while (true) {
    if (elapsed >= duration) {
      ApplyColor(targetColor);
      // Clears the handle so that a later StopFade does not stop a finished routine.
      colorRoutine_.Reset();
      co_return;
    }
    elapsed += eng::Time::DeltaTime();
    const float t = duration > 0 ? eng::Mathf::Clamp01(elapsed / duration) : 1.f;
    ApplyColor(eng::Color::Lerp(start, targetColor, t));
    co_await eng::NextFrame{};
  }
}

}  // namespace game
