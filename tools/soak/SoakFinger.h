#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace eng {
class Button;
class Engine;
class GameObject;
class HeadlessBackend;
}  // namespace eng

namespace soak {

// A finger on the headless backend's injected pointer: taps, drags (with an optional quarter
// turn on the R key mid-way) and waits, each stepping the engine by frames of `dt`. It finds
// buttons by object name among the active ones and presses one only where a real finger would
// land on it (the topmost raycast target at its centre is the button or inside it). Positions
// are screen pixels, origin bottom-left.
class SoakFinger {
 public:
  SoakFinger(eng::Engine& engine, eng::HeadlessBackend& backend)
      : engine_(engine), backend_(backend) {}

  float dt = 1.f / 30.f;

  void Frames(int frames);
  void Wait(float seconds);
  // Waits in frames of `frameSeconds` (a long idle on the map).
  void WaitCoarse(float seconds, float frameSeconds);

  // Active, interactable buttons of that name (or, with `prefix`, whose name begins so) under
  // `scope` when given, that a finger can press.
  std::vector<eng::Button*> Pressable(std::string_view name, const eng::GameObject* scope = nullptr,
                                      bool prefix = false);
  bool CanPress(const eng::GameObject& object) const;
  static eng::Vector2 CentreOf(const eng::GameObject& object);
  // Bottom-left and top-right corners in screen pixels.
  static void CornersOf(const eng::GameObject& object, eng::Vector2& min, eng::Vector2& max);

  void TapAt(eng::Vector2 at);
  bool Tap(eng::Button* button);
  // Taps the first pressable button of that name; false when there is none.
  bool Tap(std::string_view name, const eng::GameObject* scope = nullptr);
  // The screen point of a world position through the main camera; false off the screen or under
  // the UI.
  bool WorldOnScreen(eng::Vector3 world, eng::Vector2& at) const;
  void Drag(eng::Vector2 from, eng::Vector2 to, int steps, bool turnMidway);

  bool OnScreen(eng::Vector2 at) const;

 private:
  eng::Engine& engine_;
  eng::HeadlessBackend& backend_;
};

}  // namespace soak
