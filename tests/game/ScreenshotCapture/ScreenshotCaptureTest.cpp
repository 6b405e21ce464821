/*
 * Checks that F12 requests one screenshot per press, however long the key is held, and that the
 * file name comes from the local time to the second. The clock is replaced by a fixed one, so the
 * expected path is known exactly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/io/Paths.h"
#include "engine/render/ScreenCapture.h"
#include "game/ScreenshotCapture/ScreenshotCapture.h"
#include "support/EngineFixture.h"
#include "support/TestDir.h"

namespace game {
namespace {

std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute,
                                                int second) {
  std::tm tm{};
  // The tm fields count years from 1900 and months from 0, so March 2026 is stored as 126 and 2.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A value of -1 lets mktime work out whether daylight saving applies, so the hour stays the one
  // asked for.
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

class ScreenshotCaptureTest : public EngineFixture {};

TEST_F(ScreenshotCaptureTest, F12TakesOnePicturePerPressNamedByTheLocalSecond) {
  const TestDir folder("squad-shots");
  eng::Paths::SetPersistentDataPath(folder.Path());
  eng::ScreenCapture::ClearRequests();
  auto& capture = GetScene().CreateObject("Shots").AddComponent<ScreenshotCapture>();
  // The extra 700 ms must be cut off, not rounded up: the name ends in 01, not 02.
  capture.now = [] { return LocalTime(2026, 3, 7, 9, 5, 1) + std::chrono::milliseconds(700); };

  Backend().KeyDown(eng::Key::F12);
  StepFrames(5);  // held: still one picture
  Backend().KeyUp(eng::Key::F12);
  Step();
  Backend().KeyDown(eng::Key::F12);  // a second press in the same second: the same name
  Step();

  const std::string expected = folder / "screenshot_20260307090501.png";
  EXPECT_EQ(eng::ScreenCapture::Requests(), (std::vector<std::string>{expected, expected}));
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Info, "截图已保存: " + expected));
  EXPECT_EQ(ScreenshotCapture::FileNameFor(LocalTime(2026, 12, 31, 23, 59, 59)),
            "screenshot_20261231235959.png");
  // The requests and the data path are static state, so both are put back for the tests that
  // follow.
  eng::ScreenCapture::ClearRequests();
  eng::Paths::ResetPersistentDataPath();
}

}  // namespace
}  // namespace game
