/*
 * Keeps one process-wide input state that the queries read and the engine fills. Each frame
 * BeginFrame drops what lasted a single frame, then Apply folds in the backend's events one by
 * one. Held states and the pointer position carry over between frames until an event or Reset
 * changes them.
 */
#include "engine/core/Input.h"

#include <array>

#include "engine/core/Backend.h"

namespace eng {

namespace {

// Bits of one key's state. A press gives 3, the next frame keeps 1, a release gives 4 and the
// frame after that 0. A press and release within one frame end as 6, so both edges are seen.
constexpr uint8_t kHeld = 1;
constexpr uint8_t kDown = 2;
constexpr uint8_t kUp = 4;

struct InputState {
  Vector2 position{};
  bool down = false;
  bool up = false;
  bool held = false;
  std::vector<PointerSample> samples;
  std::array<uint8_t, static_cast<size_t>(Key::Count)> keys{};
  std::vector<TextEdit> edits;
};

InputState& State() {
  static InputState state;
  return state;
}

size_t KeyIndex(Key key) {
  const auto index = static_cast<size_t>(key);
  // Values from Count upward fall back to slot 0, which keeps the array index in range.
  return index < static_cast<size_t>(Key::Count) ? index : 0;
}

}  // namespace

Vector2 Input::PointerPosition() { return State().position; }
bool Input::PointerDownThisFrame() { return State().down; }
bool Input::PointerUpThisFrame() { return State().up; }
bool Input::PointerHeld() { return State().held; }
// Refers to the live list, which the next BeginFrame empties; copy it to keep samples longer.
const std::vector<PointerSample>& Input::PointerSamples() { return State().samples; }
void Input::MarkTakenByUI(size_t sampleIndex) {
  auto& samples = State().samples;
  if (sampleIndex < samples.size()) samples[sampleIndex].takenByUI = true;
}

bool Input::KeyDownThisFrame(Key key) {
  return key != Key::None && (State().keys[KeyIndex(key)] & kDown);
}
bool Input::KeyUpThisFrame(Key key) {
  return key != Key::None && (State().keys[KeyIndex(key)] & kUp);
}
bool Input::KeyHeld(Key key) { return key != Key::None && (State().keys[KeyIndex(key)] & kHeld); }
const std::vector<TextEdit>& Input::TextEdits() { return State().edits; }

void Input::Reset() {
  InputState& s = State();
  s.position = {};
  s.down = s.up = s.held = false;
  s.samples.clear();
  s.keys.fill(0);
  s.edits.clear();
}

void Input::BeginFrame() {
  InputState& s = State();
  s.down = s.up = false;
  s.samples.clear();
  s.edits.clear();
  for (uint8_t& k : s.keys) k &= kHeld;
}

void Input::Apply(const BackendEvent& event) {
  InputState& s = State();
  switch (event.type) {
    case BackendEventType::PointerDown:
      s.position = event.position;
      // A second press while the pointer is held counts as a move, so each Down sample is followed
      // by one Up before another Down.
      if (!s.held) {
        s.held = true;
        s.down = true;
        s.samples.push_back({PointerPhase::Down, event.position});
      } else {
        s.samples.push_back({PointerPhase::Move, event.position});
      }
      break;
    case BackendEventType::PointerMove:
      s.position = event.position;
      s.samples.push_back({PointerPhase::Move, event.position});
      break;
    case BackendEventType::PointerUp:
      s.position = event.position;
      // A release without a press only updates the position, leaving no Up sample.
      if (s.held) {
        s.held = false;
        s.up = true;
        s.samples.push_back({PointerPhase::Up, event.position});
      }
      break;
    case BackendEventType::KeyDown: {
      uint8_t& k = s.keys[KeyIndex(event.key)];
      // Repeats of a held key don't raise kDown again.
      if (event.key != Key::None && !(k & kHeld)) k |= kHeld | kDown;
      // Editing keys count every press, repeats of a held key included.
      if (event.key == Key::Backspace) s.edits.push_back({TextEdit::Kind::Backspace, {}});
      if (event.key == Key::Return) s.edits.push_back({TextEdit::Kind::Submit, {}});
      break;
    }
    case BackendEventType::TextInput:
      if (event.text.empty()) break;
      // Joins neighbouring text only, so order is kept: "a", "b", Backspace, "c" becomes "ab",
      // Backspace, "c".
      if (!s.edits.empty() && s.edits.back().kind == TextEdit::Kind::Text) {
        s.edits.back().text += event.text;
      } else {
        s.edits.push_back({TextEdit::Kind::Text, event.text});
      }
      break;
    case BackendEventType::KeyUp: {
      uint8_t& k = s.keys[KeyIndex(event.key)];
      if (event.key != Key::None && (k & kHeld)) k = static_cast<uint8_t>((k & ~kHeld) | kUp);
      break;
    }
    default:
      break;
  }
}

}  // namespace eng
