/*
 * Keeps one process-wide handler and a list of asked-for paths, and passes capture requests to
 * that handler.
 */
#include "engine/render/ScreenCapture.h"

namespace eng {

namespace {
// A function-local static is built on first use, so static initialisers elsewhere may already call
// in.
ScreenCapture::Handler& CurrentHandler() {
  static ScreenCapture::Handler handler;
  return handler;
}
std::vector<std::string>& RequestList() {
  static std::vector<std::string> requests;
  return requests;
}
}  // namespace

bool ScreenCapture::Request(const std::string& path) {
  // Recorded before the checks, so refused and empty paths are listed too.
  RequestList().push_back(path);
  if (path.empty() || !CurrentHandler()) return false;
  return CurrentHandler()(path);
}

void ScreenCapture::SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }
bool ScreenCapture::HasHandler() { return static_cast<bool>(CurrentHandler()); }
const std::vector<std::string>& ScreenCapture::Requests() { return RequestList(); }
void ScreenCapture::ClearRequests() { RequestList().clear(); }

}  // namespace eng
