#pragma once

#include <string>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Input.h"
#include "engine/core/ManualClock.h"

namespace eng {

// No window, a manual clock, a screen size set by the test, injected input; draws nothing.
class HeadlessBackend : public Backend {
 public:
  HeadlessBackend() = default;
  HeadlessBackend(int width, int height) : width_(width), height_(height) {}

  Clock& GetClock() override { return clock_; }
  ManualClock& GetManualClock() { return clock_; }
  void PollEvents(std::vector<BackendEvent>& out) override;
  int ScreenWidth() const override { return width_; }
  int ScreenHeight() const override { return height_; }
  void Present() override { ++presentCount_; }
  bool IsHeadless() const override { return true; }

  void SetScreenSize(int width, int height);

  // Queued for the next frame's input step; pixels, origin bottom-left, y up.
  void PointerDown(float x, float y);
  void PointerMove(float x, float y);
  void PointerUp(float x, float y);
  void KeyDown(Key key);
  void KeyUp(Key key);
  // Typed or pasted text (UTF-8), as the window's text input would send it.
  void TypeText(std::string text);
  void SendPause(bool paused);
  void SendFocus(bool focused);
  void SendQuit();

  int PresentCount() const { return presentCount_; }
  void SetTextInputActive(bool active) override { textInputActive_ = active; }
  bool TextInputActive() const { return textInputActive_; }

 private:
  ManualClock clock_;
  std::vector<BackendEvent> queued_;
  int width_ = 1080;
  int height_ = 1920;
  int presentCount_ = 0;
  bool textInputActive_ = false;
};

}  // namespace eng
