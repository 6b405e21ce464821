#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"

namespace eng {

struct BackendEvent;

enum class Key : uint16_t {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Escape,
  Space,
  Return,
  Backspace,
  Tab,
  Delete,
  Left,
  Right,
  Up,
  Down,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Count
};

enum class PointerPhase : uint8_t { Down, Move, Up };

// One pointer event of this frame, in arrival order.
struct PointerSample {
  PointerPhase phase = PointerPhase::Move;
  Vector2 position{};
  // Set at the UI-events step on what the UI took: a press on one of its raycast targets with
  // the moves and the release of that press, and any release over it. The world sees the rest.
  bool takenByUI = false;
};

// One step of typing, in arrival order: text (typed or pasted, UTF-8), a backspace (also
// while the key repeats) or Enter.
struct TextEdit {
  enum class Kind : uint8_t { Text, Backspace, Submit };
  Kind kind = Kind::Text;
  std::string text;
};

// Input state of the current frame, filled at the input step from the backend's events. One
// primary pointer (mouse or first touch); positions are pixels, origin bottom-left, y up.
class Input {
 public:
  static Vector2 PointerPosition();
  // Went down / up during this frame (both can be true for a quick tap).
  static bool PointerDownThisFrame();
  static bool PointerUpThisFrame();
  static bool PointerHeld();
  static const std::vector<PointerSample>& PointerSamples();
  // Marks one of this frame's samples as the UI's (the UI-events step does, before the world
  // steps read the samples).
  static void MarkTakenByUI(size_t sampleIndex);

  static bool KeyDownThisFrame(Key key);
  static bool KeyUpThisFrame(Key key);
  static bool KeyHeld(Key key);

  // Typing of this frame, in order; the focused text field takes it.
  static const std::vector<TextEdit>& TextEdits();

 private:
  friend class Engine;
  static void Reset();
  static void BeginFrame();
  static void Apply(const BackendEvent& event);
};

}  // namespace eng
