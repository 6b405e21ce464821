#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Vector2.h"

namespace eng {

class GlyphRasterizer;

enum class BackendEventType : uint8_t {
  PointerDown,
  PointerMove,
  PointerUp,
  KeyDown,
  KeyUp,
  Pause,
  Resume,
  FocusGained,
  FocusLost,
  Quit,
  TextInput  // typed or pasted text (UTF-8) while text input is on
};

// Pointer positions are already in engine screen coordinates (pixels, origin bottom-left, y up).
struct BackendEvent {
  BackendEventType type = BackendEventType::PointerMove;
  Vector2 position{};
  Key key = Key::None;
  std::string text;  // TextInput only
};

// The platform under the engine: clock, events, screen and presentation.
class Backend {
 public:
  virtual ~Backend() = default;

  virtual Clock& GetClock() = 0;
  // Appends the events that arrived since the last call.
  virtual void PollEvents(std::vector<BackendEvent>& out) = 0;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // End of the frame, after the draw systems ran.
  virtual void Present() {}
  virtual bool IsHeadless() const { return false; }
  // The colour emoji font that icons are drawn from; null when there is none (icons are then
  // placeholders). Owned by the backend.
  virtual GlyphRasterizer* IconGlyphs() { return nullptr; }
  // Text input (and a touch keyboard where there is one) is on while a text field has focus.
  virtual void SetTextInputActive(bool active) { (void)active; }
};

}  // namespace eng
