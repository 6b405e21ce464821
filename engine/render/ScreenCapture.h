#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

// Screenshots for game code: asks the drawing backend to write the next presented frame to a PNG
// file. The SDL backend installs the handler; without one (headless) requests are only recorded
// and refused.
class ScreenCapture {
 public:
  using Handler = std::function<bool(const std::string& path)>;

  // True when a backend accepted the request (the file is written when the frame is shown).
  static bool Request(const std::string& path);
  static void SetHandler(Handler handler);
  static bool HasHandler();
  // Every path asked for, accepted or not (tests).
  static const std::vector<std::string>& Requests();
  static void ClearRequests();
};

}  // namespace eng
