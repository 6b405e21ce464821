#include "engine/backend/headless/HeadlessBackend.h"

#include <string>

#include "engine/core/Log.h"

namespace eng {

void HeadlessBackend::PollEvents(std::vector<BackendEvent>& out) {
  out.insert(out.end(), queued_.begin(), queued_.end());
  queued_.clear();
}

void HeadlessBackend::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("HeadlessBackend: screen size must be positive, got " + std::to_string(width) +
               " x " + std::to_string(height));
    return;
  }
  width_ = width;
  height_ = height;
}

void HeadlessBackend::PointerDown(float x, float y) {
  queued_.push_back({BackendEventType::PointerDown, {x, y}, Key::None, {}});
}
void HeadlessBackend::PointerMove(float x, float y) {
  queued_.push_back({BackendEventType::PointerMove, {x, y}, Key::None, {}});
}
void HeadlessBackend::PointerUp(float x, float y) {
  queued_.push_back({BackendEventType::PointerUp, {x, y}, Key::None, {}});
}
void HeadlessBackend::KeyDown(Key key) {
  queued_.push_back({BackendEventType::KeyDown, {}, key, {}});
}
void HeadlessBackend::KeyUp(Key key) { queued_.push_back({BackendEventType::KeyUp, {}, key, {}}); }
void HeadlessBackend::TypeText(std::string text) {
  queued_.push_back({BackendEventType::TextInput, {}, Key::None, std::move(text)});
}
void HeadlessBackend::SendPause(bool paused) {
  queued_.push_back(
      {paused ? BackendEventType::Pause : BackendEventType::Resume, {}, Key::None, {}});
}
void HeadlessBackend::SendFocus(bool focused) {
  queued_.push_back(
      {focused ? BackendEventType::FocusGained : BackendEventType::FocusLost, {}, Key::None, {}});
}
void HeadlessBackend::SendQuit() { queued_.push_back({BackendEventType::Quit, {}, Key::None, {}}); }

}  // namespace eng
