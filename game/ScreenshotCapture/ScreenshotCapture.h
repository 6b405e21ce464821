#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace game {

// Saves a picture of the screen when F12 goes down: "screenshot_yyyyMMddHHmmss.png" (local time)
// in the persistent data folder. Two pictures in one second share the name; the later wins.
class ScreenshotCapture : public eng::Component {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // The wall clock; tests replace it.
  Clock now = [] { return std::chrono::system_clock::now(); };

  // Asks the backend for the next frame's picture and returns the path asked for.
  std::string Capture();
  static std::string FileNameFor(std::chrono::system_clock::time_point when);

  void Update() override;
};

}  // namespace game
