#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// The one log sink. Lines go to stderr unless a LogCapture is active; thread-safe.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Silences stderr output (benchmarks).
  static void SetQuiet(bool quiet);

 private:
  friend class LogCapture;
  static std::mutex& Mutex();
};

// Captures every log line while alive (nestable; the innermost capture receives lines).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts(LogLevel level) const;
  // True when some line of the level contains the fragment.
  bool Contains(LogLevel level, std::string_view fragment) const;
  bool ContainsAny(std::string_view fragment) const;
  int Count(LogLevel level) const;
  void Clear();

 private:
  friend class Log;
  std::vector<LogLine> lines_;
  LogCapture* previous_ = nullptr;
};

}  // namespace eng
