#pragma once

#include <functional>
#include <string_view>

namespace eng {
class Button;
}

namespace game {

// UI sound calls for button handlers and panels; silent while suppressed or without an audio
// service.
class UIAudio {
 public:
  static constexpr std::string_view Click = "ui_click";
  static constexpr std::string_view OpenPanel = "ui_open_panel";
  static constexpr std::string_view ClosePanel = "ui_close_panel";
  static constexpr std::string_view DragDrop = "ui_drag_drop";
  static constexpr std::string_view DragFail = "ui_drag_fail";

  static void PlayClick();
  static void PlayOpenPanel();
  static void PlayClosePanel();
  static void PlayDragDrop();
  static void PlayDragFail();

  static void BeginSuppress();
  // Never goes below 0.
  static void EndSuppress();
  static int SuppressDepth() { return suppressDepth_; }

  // A click handler that plays the click and then runs the action; nothing without either.
  static void AddClickListener(eng::Button* button, std::function<void()> action);

 private:
  static void Play(std::string_view id);
  static inline int suppressDepth_ = 0;
};

}  // namespace game
