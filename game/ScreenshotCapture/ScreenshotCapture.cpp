/*
 * Polls for F12 in each update, names a PNG after the injected clock's time and requests a capture
 * of the screen to that path.
 */
#include "game/ScreenshotCapture/ScreenshotCapture.h"

#include <ctime>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/render/ScreenCapture.h"

namespace game {

std::string ScreenshotCapture::FileNameFor(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  // Fills the caller's own struct, where localtime would share a static one.
  localtime_r(&t, &local);
  char stamp[32];
  // Fourteen digits and the terminator fit the buffer: 2024-03-05 07:08:09 becomes 20240305070809.
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  return std::string("screenshot_") + stamp + ".png";
}

std::string ScreenshotCapture::Capture() {
  const std::string path = eng::Paths::PersistentDataPath() + "/" + FileNameFor(now());
  eng::ScreenCapture::Request(path);
  eng::Log::Info("截图已保存: " + path);
  return path;
}

void ScreenshotCapture::Update() {
  if (eng::Input::KeyDownThisFrame(eng::Key::F12)) Capture();
}

}  // namespace game
