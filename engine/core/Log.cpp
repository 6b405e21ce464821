/*
 * Sends each log line to the innermost active LogCapture, or to stderr when there is none. One
 * mutex guards the capture pointer, the quiet flag and the captured lines, so one thread can query
 * a capture while others log. Captures form a stack through previous_: construction pushes one and
 * destruction pops it.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace eng {

namespace {
LogCapture* g_capture = nullptr;
bool g_quiet = false;

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}
}  // namespace

// Built on first call, so code that logs during static initialisation finds it ready.
std::mutex& Log::Mutex() {
  static std::mutex m;
  return m;
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::SetQuiet(bool quiet) {
  std::lock_guard lock(Mutex());
  g_quiet = quiet;
}

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(Mutex());
  // Tested before g_quiet, so a quiet log still records into a capture.
  if (g_capture != nullptr) {
    g_capture->lines_.push_back({level, std::string(text)});
    return;
  }
  if (g_quiet) return;
  // A string_view need not end in a zero byte, so the precision bounds the read.
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

LogCapture::LogCapture() {
  std::lock_guard lock(Log::Mutex());
  previous_ = g_capture;
  g_capture = this;
}

LogCapture::~LogCapture() {
  std::lock_guard lock(Log::Mutex());
  // Captures must end in reverse order of construction, as scoped locals do, for the chain to
  // unwind.
  if (g_capture == this) g_capture = previous_;
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(Log::Mutex());
  return lines_;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::lock_guard lock(Log::Mutex());
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

// An empty fragment matches any line of the level.
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(Log::Mutex());
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool LogCapture::ContainsAny(std::string_view fragment) const {
  std::lock_guard lock(Log::Mutex());
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(Log::Mutex());
  int n = 0;
  for (const auto& l : lines_)
    if (l.level == level) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(Log::Mutex());
  lines_.clear();
}

}  // namespace eng
